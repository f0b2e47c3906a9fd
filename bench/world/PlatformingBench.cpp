#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "AllocationCounter.h"
#include "ItemCost.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/Behaviour.h"
#include "game/QWLevelManager.h"
#include "world/ColliderPlatforming.h"
#include "world/CollisionPass.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

namespace {

// A mover that answers its map contacts with the default platforming response.
class Mover : public Behaviour {
public:
    explicit Mover(unsigned id) : Behaviour(id, BehaviourType::Unit) {}
    static std::string_view TypeName() { return "BenchMover"; }
    std::string_view Name() const override { return TypeName(); }
    void Init() override { SubscribeEvent(); }
};

template <class T>
T& Add(ECS& ecs, unsigned id) {
    ecs.EManager().Add(id, "", std::string(T::TypeName()));
    return ecs.AddComponent<T>(id);
}

// width x height cells of 64 units: a floor five cells deep, a wall at each side and a ledge of 12 cells
// every 8 rows, staggered.
std::vector<int> LevelCells(int width, int height) {
    std::vector<int> cells(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool floor = y >= height - 5;
            const bool wall = x == 0 || x == width - 1;
            const bool ledge = y % 8 == 7 && (x + y * 3) % 24 < 12;
            if (floor || wall || ledge)
                cells[static_cast<size_t>(y * width + x)] = 1;
        }
    }
    return cells;
}

// One platforming map pass (the store's collision pass, on its workers) for N movers standing on
// the floor and on ledges of a map 50 cells high and as wide as N (100 cells for 100 movers), each
// resolving its contact through the default handler. The time per mover is reported.
void BM_PlatformingPass(benchmark::State& state) {
    const int moverCount = static_cast<int>(state.range(0));
    const int kWidth = moverCount;
    constexpr int kHeight = 50;
    QWEngine::ClearRegistryForTests();
    Tileset tileset;
    rapidjson::Document doc;
    doc.Parse(R"({"image":"Nav.png","imagewidth":64,"imageheight":64,"tilewidth":64,"tileheight":64,"tilecount":1,
        "tiles":[{"id":0,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":3}]}]})");
    tileset.Read(doc);
    tileset.SetOffset(1);
    QWNavigationMesh navigation;
    QWLevelManager level;
    navigation.TileSet() = &tileset;
    navigation.MapWidth() = kWidth;
    navigation.MapHeight() = kHeight;
    navigation.SetMapData(LevelCells(kWidth, kHeight));
    navigation.Init();
    QWEngine::Instance().Add(&navigation, QWNavigationMesh::Name());
    QWEngine::Instance().Add(&level, QWLevelManager::Name());

    ECS ecs;
    std::vector<unsigned> movers;
    const NavigationGrid& grid = navigation.Grid();
    for (int i = 0; i < moverCount; ++i) {
        // On the floor (row 45) or on a ledge top, spread along the map.
        const int x = 2 + (i * 7) % (kWidth - 4);
        int row = kHeight - 5;
        for (int y = 7; y < kHeight - 5; y += 8)
            if (i % 3 == 0 && grid.Find(x, y) != nullptr && grid.Find(x, y - 1) == nullptr) {
                row = y;
                break;
            }
        const glm::vec2 top = grid.CellCentre(NavNode(x, row)) + glm::vec2(0.0f, 32.0f);
        const unsigned id = ecs.EManager().Create();
        movers.push_back(id);
        Add<Transform>(ecs, id).Translation() = vector2D(top.x, top.y + 48.0f - 0.9f);
        Add<Physics>(ecs, id).HasGravity() = true;
        Add<Tag>(ecs, id).SetTag("Enemy");
        ColliderPlatforming& collider = Add<ColliderPlatforming>(ecs, id);
        collider.Type() = ColliderType::Square;
        collider.RidgidbodyType() = static_cast<RidgidBody>(1);
        collider.SetCollisionscale(vector2D(48.0f, 96.0f));
        Add<Mover>(ecs, id);
    }
    ecs.Init();
    CheckCollisions(ecs); // warm up: workers, buffers, records
    CheckCollisions(ecs);
    const long long before = benchsupport::Allocations();
    benchsupport::ItemCost cost;
    for (auto _ : state)
        CheckCollisions(ecs);
    benchsupport::ReportAllocations(state, "allocs_per_pass", before);
    cost.Report(state, "mover", moverCount);
    // The contacts the last pass resolved (every mover stands on a cell).
    size_t contacts = 0;
    for (unsigned id : movers)
        contacts += ecs.GetComponent<ColliderPlatforming>(id).GetCollisionRecord().contacts.size();
    state.counters["contacts_last_pass"] = static_cast<double>(contacts);
    state.SetItemsProcessed(state.iterations() * moverCount);
    state.counters["time_per_mover"] = benchmark::Counter(
        static_cast<double>(moverCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    QWEngine::ClearRegistryForTests();
}
BENCHMARK(BM_PlatformingPass)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

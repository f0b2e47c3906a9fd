#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchStore.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/QWBarrierManager.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/QWNavigationMesh.h"

namespace {

constexpr int kColumns = 64, kRows = 16;

// One store over a 64 x 16 grid of 64-unit cells: a player standing left of `gates` armed trap
// barriers (so each repeats its side check every 0.1 s), and `hazards` hazards and as many walls that
// keep their cells changed. The barrier module runs its update after the store's, as in the engine.
class ArenaWorld {
public:
    ArenaWorld(int gates, int hazards) {
        benchsupport::OpenWorld();
        QWEngine::Instance().Add(&navigation, QWNavigationMesh::Name());
        QWEngine::Instance().Add(&barriers, QWBarrierManager::Name());
        NavigationGrid& grid = navigation.GridLocation();
        grid.SetCellSize(64.0f, 64.0f);
        grid.SetMapSize(static_cast<float>(kColumns), static_cast<float>(kRows));
        grid.Build(std::vector<int>(kColumns * kRows, 1), kColumns);

        const unsigned player = Make("Player", -2000.0f, 0.0f);
        Add<Tag>(player, "{}").SetTag("Player");
        Collider& body = Add<Collider>(player, R"({"cType": 2, "cRidgidBody": 1, "Width": 64, "Height": 64})");
        barriers.Init();
        for (int i = 0; i < gates; ++i) {
            const unsigned gate = Make("Gate", -1500.0f + 64.0f * i, 0.0f);
            Add<Collider>(gate, R"({"cType": 2, "cRidgidBody": 0, "Width": 32, "Height": 64})");
            auto& trap = Add<BehaviourTrapBarrier>(gate, "{}");
            Add<BehaviourMapModifier>(gate, R"({"Type": 3})");
            trap.OnCollide(&body);
            barriers.AddBarrier(Entity(gate, &ecs));
        }
        for (int i = 0; i < hazards; ++i) {
            const unsigned hazard = Make("Hazard", 64.0f * i - 1000.0f, -200.0f);
            Add<ColliderEnvironment>(hazard, R"({"cType": 1, "Width": 10, "Height": 10})");
            Add<BehaviourMapModifier>(hazard, R"({"Type": 1, "lifeTimer": 100000})");
            const unsigned wall = Make("Wall", 64.0f * i - 1000.0f, 200.0f);
            Add<ColliderEnvironment>(wall, R"({"cType": 1, "Width": 200, "Height": 10})");
            Add<BehaviourMapModifier>(wall, R"({"Type": 2})");
        }
        ecs.Init();
    }
    ~ArenaWorld() {
        ecs.Shutdown();
        barriers.Shutdown();
        benchsupport::CloseWorld();
    }

    void Frame() {
        benchsupport::StepClock();
        ecs.Update();
        barriers.Update();
    }

private:
    unsigned Make(const std::string& name, float x, float y) { return benchsupport::MakeAt(ecs, x, y, name); }
    template <class T>
    T& Add(unsigned id, const char* json) {
        return benchsupport::AddFromJson<T>(ecs, id, json);
    }

    QWNavigationMesh navigation;
    QWBarrierManager barriers;
    ECS ecs;
};

// A frame of armed trap barriers, hazards and walls: allocations per frame once warm (expected 0).
void BM_ArenaFrame(benchmark::State& state) {
    ArenaWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    benchsupport::RunFrames(state, world, 10);
}
BENCHMARK(BM_ArenaFrame)->Args({2, 0})->Args({16, 16});

} // namespace

#include <benchmark/benchmark.h>

#include <memory>

#include <rapidjson/document.h>

#include "AllocationCounter.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"

namespace {

// N sprites with two outlines each, in a store with the graphics, sheet and mesh modules registered
// (no GL context: the draw pass queues its render calls only).
class OutlinedSprites {
public:
    explicit OutlinedSprites(int count) {
        QWEngine::ClearRegistryForTests();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&gfx, QWGfx::Name());
        engine.Add(&meshes, QWMeshManager::Name());
        engine.Add(&sources, QWSpriteSourceManager::Name());
        rapidjson::Document settings;
        settings.Parse(R"({"Texture": "Player", "Outlines": [
            {"colorR": 255, "colorG": 255, "colorB": 255, "colorA": 255, "thickness": 2},
            {"colorR": 0, "colorG": 0, "colorB": 0, "colorA": 255, "thickness": 4}]})");
        for (int i = 0; i < count; ++i) {
            const unsigned id = ecs->EManager().Create();
            ecs->EManager().Add<Transform>(id, "");
            ecs->EManager().Add<Sprite>(id, "");
            ecs->AddComponent<Transform>(id).Translation() = vector2D(static_cast<float>(i), 0.0f);
            ecs->AddComponent<Sprite>(id).Read(settings);
        }
    }
    ~OutlinedSprites() {
        ecs.reset();
        sources.Shutdown();
        meshes.Shutdown();
        QWEngine::ClearRegistryForTests();
    }

    void Frame() {
        gfx.BeginRender();
        ecs->Draw();
    }
    std::size_t Queued() const {
        return gfx.SceneQueue().size() + gfx.TransparentQueue().size() + gfx.UIQueue().size();
    }

    QWGfx gfx;
    QWMeshManager meshes;
    QWSpriteSourceManager sources;
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
};

// A frame's draw pass over outlined sprites: what queueing them costs, and how often it allocates.
void BM_QueueOutlinedSprites(benchmark::State& state) {
    OutlinedSprites scene(static_cast<int>(state.range(0)));
    scene.Frame(); // the queue's entries are made once
    scene.Frame();
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.Queued());
    }
    benchsupport::ReportAllocations(state, "allocs_per_frame", before);
    state.counters["queued"] = static_cast<double>(scene.Queued());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueueOutlinedSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

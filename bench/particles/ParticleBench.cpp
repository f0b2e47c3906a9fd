#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "particles/AlphaMod.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/PhysicsMod.h"
#include "particles/SizeMod.h"

namespace {

constexpr int kParticles = 10000;

double sNow = 0.0;

// One emitter with `count` live particles (10,000 unless told; at most the pool's limit) shaped
// by a lifetime, physics, alpha and size component, in a store with the graphics, sheet and mesh
// modules registered (no GL context: the draw queues its render calls only).
class ParticleScene {
public:
    explicit ParticleScene(int count = kParticles) {
        QWEngine::ClearRegistryForTests();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&gfx, QWGfx::Name());
        engine.Add(&meshes, QWMeshManager::Name());
        engine.Add(&sources, QWSpriteSourceManager::Name());
        Time::SetClockSource([] { return sNow; });
        Step();

        id = ecs->EManager().Create();
        ecs->EManager().Add(id, "", Transform::TypeName());
        ecs->AddComponent<Transform>(id);
        ecs->EManager().Add(id, "", ParticleEmitter::TypeName());
        emitter = &ecs->AddComponent<ParticleEmitter>(id);

        auto* life = new LifetimeMod();
        life->MaxLifetime = 1.0e6f;
        auto* physics = new PhysicsMod();
        physics->StartSpeed = 50.0f;
        physics->AngleRange = 360.0f;
        physics->Acceleration = glm::vec2(0.0f, -10.0f);
        auto* alpha = new AlphaMod();
        alpha->initValue = 1.0f;
        auto* size = new SizeMod();
        emitter->AddParticleComponent(life);
        emitter->AddParticleComponent(physics);
        emitter->AddParticleComponent(alpha);
        emitter->AddParticleComponent(size);

        EmitterData& settings = emitter->GetSettings();
        settings.MaxParticles = count;
        settings.Burst = true;
        settings.EmitRate = 60.0f; // one pass a frame: it finds the pool full
        SpriteData& sprite = emitter->GetSprite();
        sprite.Source = sources.GetSpriteSource("ParticleGlow", 1, 1);
        sprite.Mesh = meshes.GetMesh(1, 1);
        emitter->Init();
        emitter->GetSettings().EmitAccumulator = 1.0f;
        emitter->Update(Time::DeltaTime()); // the burst fills the pool
    }
    ~ParticleScene() {
        ecs.reset();
        sources.Shutdown();
        meshes.Shutdown();
        QWEngine::ClearRegistryForTests();
        Time::SetClockSource(nullptr);
    }

    static void Step() {
        sNow += 1.0 / 60.0;
        Time::UpdateDeltaTime();
    }

    QWGfx gfx;
    QWMeshManager meshes;
    QWSpriteSourceManager sources;
    std::unique_ptr<ECS> ecs = std::make_unique<ECS>();
    unsigned id = 0;
    ParticleEmitter* emitter = nullptr;
};

int LiveCount(const ParticleEmitter& emitter) {
    int live = 0;
    for (const Particle& particle : emitter.GetSettings().ParticlePool)
        live += particle.alive ? 1 : 0;
    return live;
}

// One emitter update of N live particles: age, four components on every live particle, one
// emission pass. The time per particle is reported.
void BM_ParticleUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ParticleScene scene(count);
    if (LiveCount(*scene.emitter) != count) {
        state.SkipWithError("the pool is not full");
        return;
    }
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        scene.emitter->Update(Time::DeltaTime());
        benchmark::ClobberMemory();
    }
    benchsupport::ReportAllocations(state, "allocs_per_update", before);
    state.counters["live"] = LiveCount(*scene.emitter);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["time_per_particle"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleUpdate)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// One emitter draw: its N live particles as one batch in the graphics module's queue, one instance
// record per particle. The counters give the time per particle and the size of the pool and of the
// instance records, so the time per particle can be set against the working set.
void BM_ParticleDrawQueue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ParticleScene scene(count);
    if (LiveCount(*scene.emitter) != count) {
        state.SkipWithError("the pool is not full");
        return;
    }
    scene.gfx.BeginRender();
    scene.emitter->Draw(); // the queue's entries and instance records are made once
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        scene.gfx.BeginRender();
        scene.emitter->Draw();
        benchmark::DoNotOptimize(scene.gfx.TransparentQueue().size());
    }
    benchsupport::ReportAllocations(state, "allocs_per_draw", before);
    const RenderQueue& queue = scene.gfx.TransparentQueue();
    state.counters["queued"] = static_cast<double>(queue.size());
    state.counters["instances"] = queue.empty() ? 0.0 : static_cast<double>(queue.begin()->second.instanceCount);
    state.counters["working_set_kb"] =
        static_cast<double>(count) * (sizeof(Particle) + sizeof(SpriteInstance)) / 1024.0;
    state.counters["time_per_particle"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleDrawQueue)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

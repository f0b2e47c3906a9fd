#include <benchmark/benchmark.h>

#include <optional>

#include "AllocationCounter.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "world/Collider.h"
#include "world/CollisionPass.h"

namespace {

struct Mover : Component {
    explicit Mover(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Mover"; }
    std::string_view Name() const override { return TypeName(); }
    void Update(float dt) override {
        if (position == nullptr)
            position = &GetComponent<Transform>();
        position->Translation().x += speed * dt;
    }
    Transform* position = nullptr;
    float speed = 1.0f;
};

void Populate(ECS& ecs, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "", "Transform");
        ecs.EManager().Add(id, "", "Mover");
        ecs.AddComponent<Transform>(id);
        ecs.AddComponent<Mover>(id);
    }
}

void BM_Update(benchmark::State& state) {
    ECS ecs;
    Populate(ecs, static_cast<unsigned>(state.range(0)));
    ecs.Update(); // warm up the buffers
    const long long before = benchsupport::Allocations();
    for (auto _ : state)
        ecs.Update();
    benchsupport::ReportAllocations(state, "allocs_per_frame", before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Update)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The store's own share of a frame: entities whose components take no pass.
void BM_UpdateStoreOnly(benchmark::State& state) {
    ECS ecs;
    for (long i = 0; i < state.range(0); ++i) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "", "Transform");
        ecs.AddComponent<Transform>(id);
    }
    ecs.Update();
    for (auto _ : state)
        ecs.Update();
}
BENCHMARK(BM_UpdateStoreOnly)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_GetComponentById(benchmark::State& state) {
    ECS ecs;
    Populate(ecs, 10000);
    unsigned id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&ecs.GetComponent<Mover>(id));
        id = id % 10000 + 1;
    }
}
BENCHMARK(BM_GetComponentById);

void BM_CreateDestroy10k(benchmark::State& state) {
    ECS ecs;
    for (auto _ : state) {
        Populate(ecs, 10000);
        for (unsigned id = 1; id <= 10000; ++id)
            ecs.SetToDestroyEntity(id, true);
        ecs.Update();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateDestroy10k)->Unit(benchmark::kMillisecond);

void BM_ColliderPairPass1000(benchmark::State& state) {
    ECS ecs;
    for (unsigned i = 0; i < 1000; ++i) {
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "", "Collider");
        Collider& collider = ecs.AddComponent<Collider>(id);
        collider.RidgidbodyType() = static_cast<RidgidBody>(i % 10 == 0 ? 1 : -1); // one mover in ten
    }
    CheckCollisions(ecs);
    const long long before = benchsupport::Allocations();
    for (auto _ : state)
        CheckCollisions(ecs);
    benchsupport::ReportAllocations(state, "allocs_per_frame", before);
}
BENCHMARK(BM_ColliderPairPass1000)->Unit(benchmark::kMicrosecond);

// Takes part in the update pass and does nothing there: what a pass costs the store itself.
struct Idle : Component {
    explicit Idle(unsigned id) : Component(id) {}
    static std::string_view TypeName() { return "Idle"; }
    std::string_view Name() const override { return TypeName(); }
    void Update(float) override { benchmark::DoNotOptimize(this); }
};

// A second type of the same kind, for a pass over two types.
struct IdleToo : Idle {
    using Idle::Idle;
    static std::string_view TypeName() { return "IdleToo"; }
    std::string_view Name() const override { return TypeName(); }
};

void AddEntity(ECS& ecs) {
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add<Transform>(id, "");
    ecs.EManager().Add<Idle>(id, "");
    ecs.AddComponent<Transform>(id);
    ecs.AddComponent<Idle>(id);
}

// Creating N entities of two components in an empty store.
void BM_Create(benchmark::State& state) {
    const unsigned count = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<ECS> ecs;
        ecs.emplace();
        state.ResumeTiming();
        for (unsigned i = 0; i < count; ++i)
            AddEntity(*ecs);
        state.PauseTiming();
        ecs.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Create)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One frame of churn: a tenth of the N entities (a different tenth each frame) is marked, the
// store's Update destroys them, and as many new ones are made.
void BM_Churn10Percent(benchmark::State& state) {
    const unsigned count = static_cast<unsigned>(state.range(0));
    ECS ecs;
    for (unsigned i = 0; i < count; ++i)
        AddEntity(ecs);
    ecs.Update();
    unsigned frame = 0;
    for (auto _ : state) {
        const unsigned slice = frame++ % 10;
        for (unsigned id = 1 + slice; id <= count; id += 10)
            ecs.SetToDestroyEntity(id, true);
        ecs.Update();
        for (unsigned id = 1 + slice; id <= count; id += 10)
            AddEntity(ecs);
    }
    state.SetItemsProcessed(state.iterations() * (count / 10));
}
BENCHMARK(BM_Churn10Percent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The store's share of a frame: one pass over N entities whose component does nothing.
// Times the store's Update once it is warm.
void TimeUpdates(benchmark::State& state, ECS& ecs) {
    ecs.Update();
    const long long before = benchsupport::Allocations();
    for (auto _ : state)
        ecs.Update();
    benchsupport::ReportAllocations(state, "allocs_per_frame", before);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StorePass(benchmark::State& state) {
    ECS ecs;
    for (long i = 0; i < state.range(0); ++i)
        AddEntity(ecs);
    TimeUpdates(state, ecs);
}
BENCHMARK(BM_StorePass)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same over two types: every entity holds both, and each takes part in the update pass.
void BM_StorePassTwoTypes(benchmark::State& state) {
    ECS ecs;
    for (long i = 0; i < state.range(0); ++i) {
        AddEntity(ecs);
        const unsigned id = static_cast<unsigned>(i + 1);
        ecs.EManager().Add<IdleToo>(id, "");
        ecs.AddComponent<IdleToo>(id);
    }
    TimeUpdates(state, ecs);
}
BENCHMARK(BM_StorePassTwoTypes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

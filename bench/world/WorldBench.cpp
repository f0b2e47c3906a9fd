#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ItemCost.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "world/Collider.h"
#include "world/CollisionPass.h"
#include "world/Physics.h"

namespace {

template <class T>
T& Add(ECS& ecs, unsigned id) {
    ecs.EManager().Add(id, "", std::string(T::TypeName()));
    return ecs.AddComponent<T>(id);
}

unsigned Placed(ECS& ecs, float x, float y) {
    const unsigned id = ecs.EManager().Create();
    Add<Transform>(ecs, id).Translation() = {x, y};
    return id;
}

// Times the layer's collision pass after one warm-up pass; `contacts` counts what the listeners hear.
// With `movers`, the processor time per mover is reported too.
void TimeCollisionPasses(benchmark::State& state, ECS& ecs, long long& contacts, int movers = 0) {
    CheckCollisions(ecs); // warm up the buffers
    contacts = 0;
    const long long before = benchsupport::Allocations();
    benchsupport::ItemCost cost;
    for (auto _ : state)
        CheckCollisions(ecs);
    benchsupport::ReportAllocations(state, "allocs_per_pass", before);
    if (movers > 0)
        cost.Report(state, "mover", movers);
    state.counters["contacts_per_pass"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

// 100 moving squares among 1,000 static ones on a 40 x 25 grid; the movers touch a few each and
// have a listener, so contacts are dispatched too.
void BM_PairPass100Movers1000Passive(benchmark::State& state) {
    ECS ecs;
    long long contacts = 0;
    for (unsigned i = 0; i < 1000; ++i) {
        Collider& wall = Add<Collider>(ecs, Placed(ecs, (i % 40) * 50.0f, (i / 40) * 50.0f));
        wall.Type() = ColliderType::Square;
        wall.SetCollisionscale({40, 40});
        wall.RidgidbodyType() = static_cast<RidgidBody>(i % 2 == 0 ? -1 : 0);
    }
    for (unsigned i = 0; i < 100; ++i) {
        Collider& mover = Add<Collider>(ecs, Placed(ecs, (i % 10) * 190.0f + 20.0f, (i / 10) * 120.0f + 20.0f));
        mover.Type() = i % 2 == 0 ? ColliderType::Square : ColliderType::Circle;
        mover.SetCollisionscale({30, 30});
        mover.RidgidbodyType() = static_cast<RidgidBody>(1);
        mover.CollisionEvent().Subscribe([&contacts](Collider*) { ++contacts; }, "Count");
    }
    TimeCollisionPasses(state, ecs, contacts);
}
BENCHMARK(BM_PairPass100Movers1000Passive)->Unit(benchmark::kMicrosecond);

// Movers along a side-scrolling level, each among ten walls and ledges of its own stretch; the
// time should grow about as the number of colliders does (100 to 6,400 movers): the time per mover
// is reported.
void BM_PairPassMovers(benchmark::State& state) {
    ECS ecs;
    long long contacts = 0;
    const int movers = static_cast<int>(state.range(0));
    for (int i = 0; i < movers; ++i) {
        const float stretch = static_cast<float>(i) * 320.0f;
        for (int k = 0; k < 10; ++k) {
            Collider& wall = Add<Collider>(ecs, Placed(ecs, stretch + (k % 5) * 64.0f, (k / 5) * 192.0f));
            wall.Type() = ColliderType::Square;
            wall.SetCollisionscale({64, 64});
            wall.RidgidbodyType() = static_cast<RidgidBody>(0);
        }
        Collider& mover = Add<Collider>(ecs, Placed(ecs, stretch + 100.0f, 40.0f));
        mover.Type() = ColliderType::Square;
        mover.SetCollisionscale({48, 96});
        mover.RidgidbodyType() = static_cast<RidgidBody>(1);
        mover.CollisionEvent().Subscribe([&contacts](Collider*) { ++contacts; }, "Count");
    }
    TimeCollisionPasses(state, ecs, contacts, movers);
    state.counters["time_per_mover"] = benchmark::Counter(
        static_cast<double>(movers), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PairPassMovers)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMicrosecond);

// The Physics update pass of N moving bodies. The counters give the time per body and the size of
// the two components the pass touches, so the time per body can be set against the working set.
void BM_PhysicsUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ECS ecs;
    for (int i = 0; i < count; ++i) {
        Physics& body = Add<Physics>(ecs, Placed(ecs, static_cast<float>(i), 0.0f));
        body.Velocity() = {1.0f, 2.0f};
        body.Drag() = 0.5f;
    }
    ComponentManager<Physics>* bodies = ecs.GetComponentManager<Physics>();
    bodies->UpdateAll(); // warm up the buffers
    const long long before = benchsupport::Allocations();
    for (auto _ : state)
        bodies->UpdateAll();
    benchsupport::ReportAllocations(state, "allocs_per_pass", before);
    state.counters["component_kb"] = static_cast<double>(count) * (sizeof(Physics) + sizeof(Transform)) / 1024.0;
    state.counters["time_per_body"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsUpdate)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

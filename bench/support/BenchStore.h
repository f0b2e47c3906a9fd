#pragma once
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "AllocationCounter.h"
#include "ItemCost.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"

namespace benchsupport {

// A new entity of the store with a Transform at (x, y).
inline unsigned MakeAt(ECS& ecs, float x, float y, const std::string& name = "") {
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, name, std::string(Transform::TypeName()));
    ecs.AddComponent<Transform>(id).Translation() = vector2D(x, y);
    return id;
}

// Gives the entity a component of type T read from `json`.
template <class T>
T& AddFromJson(ECS& ecs, unsigned id, const char* json) {
    ecs.EManager().Add(id, "", std::string(T::TypeName()));
    T& component = ecs.AddComponent<T>(id);
    rapidjson::Document doc;
    doc.Parse(json);
    component.Read(doc);
    return component;
}

// The clock the frame benchmarks run on, in seconds: it moves only when a frame steps it.
inline double& FrameClock() {
    static double clock = 0.0;
    return clock;
}

// Opens the world of a frame benchmark: the engine's registry empty, the time module reset and
// reading FrameClock().
inline void OpenWorld() {
    QWEngine::ClearRegistryForTests();
    Time::ResetForTests();
    Time::SetClockSource([] { return FrameClock(); });
}

// Closes it: the time module back on its own clock, the registry empty again.
inline void CloseWorld() {
    Time::SetClockSource(nullptr);
    QWEngine::ClearRegistryForTests();
}

// One frame's step of the clock (60 frames a second), seen by the time module.
inline void StepClock() {
    FrameClock() += 1.0 / 60.0;
    Time::UpdateDeltaTime();
}

// Runs `warmUp` frames of the world, then asks `ready()`; when it answers true, times the world's
// Frame() and reports the heap allocations per frame as "allocs/frame" (expected 0 once warm). A
// `ready` that answers false says why with state.SkipWithError. With an `item` name, the processor
// time per item (`items` a frame) is reported too (ItemCost).
template <class World, class Ready>
void RunFrames(benchmark::State& state, World& world, int warmUp, Ready ready, const char* item = nullptr,
               double items = 0.0) {
    for (int i = 0; i < warmUp; ++i)
        world.Frame();
    if (!ready())
        return;
    const long long before = Allocations();
    ItemCost cost;
    for (auto _ : state)
        world.Frame();
    ReportAllocations(state, "allocs/frame", before);
    if (item != nullptr)
        cost.Report(state, item, items);
}

template <class World>
void RunFrames(benchmark::State& state, World& world, int warmUp) {
    RunFrames(state, world, warmUp, [] { return true; });
}

} // namespace benchsupport

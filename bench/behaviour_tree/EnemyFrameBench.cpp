#include <benchmark/benchmark.h>

#include "BenchStore.h"
#include "ecs/Entity.h"
#include "support/EnemyStripWorld.h"

namespace {

using EnemyWorld = qwtest::EnemyStripWorld;

// One frame of N enemies running Enemy.json (trees, enemies, bodies, animations, colliders) along a
// strip as long as they need, after ten seconds of warm-up; allocations per frame and the time per
// enemy are reported (process and main-thread processor time too). First argument 1: the player on
// the ground among them (the enemies near it fight); 0: the player out of sight (enemies patrol and
// look). Second: how many enemies. Third, effects: 1, the frames read archetypes from the shipped
// objects folder; 0, from a folder without them, as when the effects' object files are missing.
void BM_EnemiesFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(1));
    EnemyWorld world(state.range(0) != 0, QW_SOURCE_DIR, count);
    if (!world.Ready()) {
        state.SkipWithError("the enemies have no trees: is Data/BehaviouTrees/Enemy.json there?");
        return;
    }
    const std::string shipped = Entity::ObjectsFolder();
    Entity::SetObjectsFolder(state.range(2) != 0 ? std::string(QW_SOURCE_DIR) + "/Data/Objects/"
                                                 : std::string(QW_SOURCE_DIR) + "/Data/NoObjectsHere/");
    benchsupport::RunFrames(
        state, world, 600,
        [&] {
            state.counters["engaged"] = world.Engaged();
            return true;
        },
        "enemy", count);
    Entity::SetObjectsFolder(shipped);
    state.counters["time_per_enemy"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnemiesFrame)
    ->ArgNames({"engaged", "enemies", "effects"})
    ->ArgsProduct({{0, 1}, {100, 400, 1600, 6400}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

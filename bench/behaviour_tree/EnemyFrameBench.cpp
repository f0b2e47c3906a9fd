#include <benchmark/benchmark.h>

#include "BenchStore.h"
#include "support/HundredEnemyWorld.h"

namespace {

using EnemyWorld = qwtest::HundredEnemyWorld;

// One frame of 100 enemies running Enemy.json (trees, enemies, bodies, animations, colliders), after
// ten seconds of warm-up; allocations per frame are reported. Arg 1: the player on the ground among
// them (enemies fight); arg 0: the player out of sight (enemies patrol and look).
void BM_HundredEnemiesFrame(benchmark::State& state) {
    EnemyWorld world(state.range(0) != 0, QW_SOURCE_DIR);
    if (!world.Ready()) {
        state.SkipWithError("the enemies have no trees: is Data/BehaviouTrees/Enemy.json there?");
        return;
    }
    benchsupport::RunFrames(state, world, 600, [&] {
        state.counters["engaged"] = world.Engaged();
        return true;
    });
}
BENCHMARK(BM_HundredEnemiesFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

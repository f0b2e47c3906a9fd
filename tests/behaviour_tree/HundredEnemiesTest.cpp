#include <gtest/gtest.h>

#include "support/HundredEnemyWorld.h"
#include "support/TempDir.h"
#include "support/ThreadAllocations.h"

using qwtest::HundredEnemyWorld;

// After ten seconds of play, the collision pass of a hundred shipped enemies (their hurt boxes against
// each other, their feet against the map on the store's workers) allocates nothing, whether they
// fight or patrol.
TEST(HundredEnemies, SteadyCollisionPassesAllocateNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    for (bool playerInSight : {false, true}) {
        SCOPED_TRACE(playerInSight ? "fighting" : "patrolling");
        testing::internal::CaptureStdout();
        HundredEnemyWorld world(playerInSight, qwtest::SourceDir());
        for (int i = 0; i < 600; ++i)
            world.Frame();
        ASSERT_TRUE(world.Ready());
        if (playerInSight) {
            EXPECT_GT(world.Engaged(), 0);
        }
        long long allocations = 0;
        for (int i = 0; i < 120; ++i) {
            world.Update();
            qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
            world.Store().CheckCollisions();
            allocations += counted.Count();
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(allocations, 0);
    }
}

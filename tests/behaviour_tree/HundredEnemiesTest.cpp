#include <gtest/gtest.h>

#include <vector>

#include "support/HundredEnemyWorld.h"
#include "support/TempDir.h"
#include "support/ThreadAllocations.h"

using qwtest::HundredEnemyWorld;

// After ten seconds of play, the collision pass of a hundred shipped enemies (their hurt boxes
// against each other, their feet against the map on the store's workers) allocates nothing, whether
// they fight or patrol; nor do five seconds of whole frames of patrolling enemies, though some of them
// change element meanwhile (each change shows its transformation effect).
TEST(HundredEnemies, SteadyFramesAndTheirCollisionPassesAllocateNothing) {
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
        std::vector<BehaviourUnit::Elements> elements = world.Elements();
        int changes = 0;
        long long collisions = 0, frames = 0;
        for (int i = 0; i < 300; ++i) {
            {
                qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
                world.Update();
                frames += counted.Count();
            }
            qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
            world.Store().CheckCollisions();
            collisions += counted.Count();
            frames += counted.Count();
            const std::vector<BehaviourUnit::Elements> now = world.Elements();
            for (size_t e = 0; e < now.size(); ++e)
                changes += now[e] != elements[e];
            elements = now;
        }
        testing::internal::GetCapturedStdout();
        EXPECT_GT(changes, 0);
        EXPECT_EQ(collisions, 0);
        // Fighting enemies still build each charge's effect anew.
        if (!playerInSight) {
            EXPECT_EQ(frames, 0);
        }
    }
}

#include <string>

#include <gtest/gtest.h>

#include "game/pools/HealthPool.h"
#include "support/ShippedLevel.h"
#include "support/ShippedTrees.h"
#include "world/Physics.h"

using scenetest::Named;

namespace {

constexpr float kFloorTop = -256.0f;
constexpr float kPitX = -64.0f;

// The first pit of the first level as the game ships it, with the enemies' own trees running.
class PitSpikes : public ::testing::Test {
protected:
    ~PitSpikes() override { run.scenes.Shutdown(); }

    qwtest::ShippedLevel run;
    qwtest::ShippedTrees trees{run.engine};
};

// An enemy that follows the player down into the pit meets the spikes as the player does: its health
// drops to nothing at once, and its tree's death follows and removes it, so it does not stand under
// the jump for good.
TEST_F(PitSpikes, AnEnemyDrivenIntoThePitDiesOnTheSpikes) {
    const std::string loaded = run.Load("Level One");
    Scene* field = run.Field();
    ASSERT_NE(field, nullptr) << loaded;
    ECS& ecs = *field->GetECS();
    for (const char* name : {"EnemyMelee0", "EnemyMelee1"}) {
        SCOPED_TRACE(name);
        const unsigned enemy = Named(*field, name);
        ASSERT_NE(enemy, 0u);
        ASSERT_GT(ecs.GetComponent<HealthPool>(enemy).PoolCurr(), 0.0f);
        ecs.GetComponent<Transform>(enemy).Translation() = vector2D(kPitX, kFloorTop - 64.0f);
        Physics& body = ecs.GetComponent<Physics>(enemy);
        body.OldTranslation() = vector2D(kPitX, kFloorTop - 64.0f);
        body.Velocity() = vector2D(0.0f, 0.0f);
        // It falls in first.
        bool fellIn = false;
        for (int i = 0; i < 60 && !fellIn; ++i) {
            run.Frame();
            fellIn =
                ecs.EntityIsDestroyed(enemy) || ecs.GetComponent<Transform>(enemy).Translation().y < kFloorTop - 96.0f;
        }
        ASSERT_TRUE(fellIn) << "the enemy did not fall into the pit";
        const HealthPool& health = ecs.GetComponent<HealthPool>(enemy);
        for (int i = 0; i < 30 && health.PoolCurr() > 0.0f; ++i)
            run.Frame();
        EXPECT_EQ(health.PoolCurr(), 0.0f) << "the spikes did not hurt the enemy";
        // Its death plays out and the pit is clear again within a few seconds.
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {
            run.Frame();
            gone = Named(*field, name) == 0;
        }
        EXPECT_TRUE(gone) << "the enemy still stands in the pit five seconds after the spikes";
    }
}

} // namespace

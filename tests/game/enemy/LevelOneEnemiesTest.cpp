#include <string>

#include <gtest/gtest.h>

#include "core/EventList.h"
#include "ecs/Tag.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

constexpr float kFloorTop = -256.0f;

// The first level as the game ships it, without the branch factory (so the enemies' trees are not
// read): its two melee enemies and its archer land on the floor right of the pit and stand there
// idle; the restart refills them.
TEST(LevelOneEnemies, TwoMeleeEnemiesAndAnArcherStandOnTheFloor) {
    qwtest::ShippedLevel run;
    const std::string loadOutput = run.Load("Level One");
    Scene* field = run.Field();
    ASSERT_NE(field, nullptr) << loadOutput;
    ECS& ecs = *field->GetECS();
    struct Expected {
        const char* name;
        float x;
        bool ranged;
    };
    const Expected enemies[] = {
        {"EnemyMelee0", 480.0f, false}, {"EnemyMelee1", 900.0f, false}, {"EnemyRanged0", 850.0f, true}};
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 120; ++i)
        run.Frame();
    const std::string output = logCapture.Take();
    for (const Expected& e : enemies) {
        SCOPED_TRACE(e.name);
        const unsigned id = Named(*field, e.name);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(ecs.HasComponent<BehaviourEnemy>(id));
        EXPECT_EQ(ecs.GetComponent<Tag>(id).ETag(), "Enemy");
        EXPECT_EQ(ecs.GetComponent<Tag>(id).HasTag("Ranged"), e.ranged);
        EXPECT_EQ(ecs.GetComponent<Physics>(id).GetVerticalDispalcement(), Physics::Grounded);
        ColliderPlatforming& feet = ecs.GetComponent<ColliderPlatforming>(id);
        EXPECT_NEAR(feet.Translation().y - feet.Scale().y / 2.0f, kFloorTop, 2.0f);
        EXPECT_NEAR(ecs.GetComponent<Transform>(id).Translation().x, e.x, 1.0f);
        EXPECT_TRUE(ecs.GetComponent<Animator>(id).IsCurrentAnim("Idle"));
        EXPECT_EQ(ecs.GetComponent<Animator>(id).CurrentSheet(), "Powerless");
        // Hurt, then the restart.
        HealthPool& health = ecs.GetComponent<HealthPool>(id);
        health.PoolCurr() = 1.0f;
    }
    EventList::RestartMainGameEvent().Invoke(1);
    for (const Expected& e : enemies) {
        HealthPool& health = ecs.GetComponent<HealthPool>(Named(*field, e.name));
        EXPECT_EQ(health.PoolCurr(), health.PoolStart()) << e.name;
    }
    EXPECT_EQ(output.find("BehaviourEnemy"), std::string::npos) << output;
}

} // namespace

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "behaviour_tree/QWBranchFactory.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourArrow.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "particles/QWParticleComponentFactory.h"
#include "support/ShippedLevel.h"
#include "ui/TextManager.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// The first level as it ships, with the branch factory and the particle component factory
// registered as the launcher has them: the enemies run their own trees.
class LevelOneFight : public ::testing::Test {
protected:
    void SetUp() override {
        branches.Init();
        particles.Init();
        QWEngine::Instance().Add(&branches, QWBranchFactory::Name());
        QWEngine::Instance().Add(&particles, QWParticleComponentFactory::Name());
        const std::string output = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << output;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }

    // The player steps to `x` on the floor it stands on.
    void PlayerAt(float x) {
        Transform& body = ecs->GetComponent<Transform>(player);
        body.Translation().x = x;
        ecs->GetComponent<Physics>(player).OldTranslation() = body.Translation();
    }
    float X(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().x; }
    std::string Marker(unsigned id) { return std::string(ecs->GetComponent<TextManager>(id).Text()); }
    float PlayerHealth() { return ecs->GetComponent<HealthPool>(player).PoolCurr(); }

    QWBranchFactory branches;
    QWParticleComponentFactory particles;
    qwtest::ShippedLevel run;
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// Away from the player the first melee enemy patrols; with the player close by (on its right, away
// from the pit) it notices it ("!"), charges, strikes, and the strike hurts the player.
TEST_F(LevelOneFight, AMeleeEnemyPatrolsThenNoticesChargesAndStrikesThePlayer) {
    const unsigned enemy = Named(*field, "EnemyMelee0");
    ASSERT_NE(enemy, 0u);
    const float start = X(enemy);
    for (int i = 0; i < 45; ++i)
        run.Frame();
    EXPECT_EQ(ecs->GetComponent<Animator>(enemy).CurrentAnim(), "Run");
    EXPECT_GT(std::abs(X(enemy) - start), 20.0f);

    const float health = PlayerHealth();
    PlayerAt(X(enemy) + 200.0f);
    std::set<std::string> cycles;
    std::set<std::string> markers;
    for (int i = 0; i < 300 && PlayerHealth() == health; ++i) {
        run.Frame();
        cycles.insert(ecs->GetComponent<Animator>(enemy).CurrentAnim());
        markers.insert(Marker(enemy));
    }
    EXPECT_TRUE(markers.count("!")) << testing::PrintToString(markers);
    EXPECT_TRUE(cycles.count("Charge_Attack")) << testing::PrintToString(cycles);
    EXPECT_TRUE(cycles.count("Attack")) << testing::PrintToString(cycles);
    EXPECT_LT(PlayerHealth(), health);
}

// The archer shoots at a player within its range: the arrows fly towards the player.
TEST_F(LevelOneFight, TheArcherShootsArrowsAtThePlayer) {
    const unsigned archer = Named(*field, "EnemyRanged0");
    ASSERT_NE(archer, 0u);
    for (int i = 0; i < 30; ++i)
        run.Frame();
    PlayerAt(X(archer) - 400.0f);
    unsigned arrow = 0;
    for (int i = 0; i < 240 && arrow == 0; ++i) {
        run.Frame();
        arrow = Named(*field, "Arrow");
    }
    ASSERT_NE(arrow, 0u);
    EXPECT_EQ(ecs->GetComponent<BehaviourArrow>(arrow).Direction(), -1);
    const float shotAt = X(arrow);
    for (int i = 0; i < 10; ++i)
        run.Frame();
    EXPECT_LT(X(arrow), shotAt - 20.0f);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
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
    float Y(unsigned id) { return ecs->GetComponent<Transform>(id).Translation().y; }
    float VelocityX(unsigned id) { return ecs->GetComponent<Physics>(id).Velocity().x; }
    const std::string& Cycle(unsigned id) { return ecs->GetComponent<Animator>(id).CurrentAnim(); }
    std::string Marker(unsigned id) { return std::string(ecs->GetComponent<TextManager>(id).Text()); }
    float PlayerHealth() { return ecs->GetComponent<HealthPool>(player).PoolCurr(); }

    qwtest::ShippedLevel run;
    QWBranchFactory& branches = run.engine.Add<QWBranchFactory>();
    QWParticleComponentFactory& particles = run.engine.Add<QWParticleComponentFactory>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// Away from the player the first melee enemy patrols; with the player close by (at the right end of
// its floor, which runs from the pit's rim at x 128 to the low step at 320) it notices it ("!"),
// charges, strikes, and the strike hurts the player.
TEST_F(LevelOneFight, AMeleeEnemyPatrolsThenNoticesChargesAndStrikesThePlayer) {
    const unsigned enemy = Named(*field, "EnemyMelee0");
    ASSERT_NE(enemy, 0u);
    const float start = X(enemy);
    for (int i = 0; i < 45; ++i)
        run.Frame();
    EXPECT_EQ(ecs->GetComponent<Animator>(enemy).CurrentAnim(), "Run");
    EXPECT_GT(std::abs(X(enemy) - start), 20.0f);

    const float health = PlayerHealth();
    PlayerAt(290.0f);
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

// The archer shoots at a player within its range: the arrows fly towards the player. The player stands
// on the archer's open side, right of it (the arena's wall block stands on its left).
TEST_F(LevelOneFight, TheArcherShootsArrowsAtThePlayer) {
    const unsigned archer = Named(*field, "EnemyRanged0");
    ASSERT_NE(archer, 0u);
    for (int i = 0; i < 30; ++i)
        run.Frame();
    PlayerAt(X(archer) + 300.0f);
    unsigned arrow = 0;
    for (int i = 0; i < 240 && arrow == 0; ++i) {
        run.Frame();
        arrow = Named(*field, "Arrow");
    }
    ASSERT_NE(arrow, 0u);
    EXPECT_EQ(ecs->GetComponent<BehaviourArrow>(arrow).Direction(), 1);
    const float shotAt = X(arrow);
    for (int i = 0; i < 10; ++i)
        run.Frame();
    EXPECT_GT(X(arrow), shotAt + 20.0f);
}

// Left alone (the player waits where the level starts, out of their sight), every enemy of the level
// patrols its floor for fifteen seconds: it runs, turns back, and never drops below the floor it
// stands on. The first one walks towards the pit and turns at its rim.
TEST_F(LevelOneFight, EnemiesLeftAlonePatrolTheirFloorWithoutWalkingOffIt) {
    struct Walk {
        unsigned id = 0;
        float standing = 0.0f, lowest = 0.0f, left = 0.0f, right = 0.0f;
        bool wentLeft = false, wentRight = false, ran = false;
    };
    std::map<std::string, Walk> walks;
    for (const char* name : {"EnemyMelee0", "EnemyMelee1", "EnemyRanged0"}) {
        const unsigned id = Named(*field, name);
        ASSERT_NE(id, 0u) << name;
        walks[name].id = id;
    }
    // Settled on the floor.
    for (int i = 0; i < 30; ++i)
        run.Frame();
    for (auto& [name, walk] : walks) {
        walk.standing = walk.lowest = Y(walk.id);
        walk.left = walk.right = X(walk.id);
    }
    for (int i = 0; i < 900; ++i) {
        run.Frame();
        for (auto& [name, walk] : walks) {
            walk.lowest = std::min(walk.lowest, Y(walk.id));
            walk.left = std::min(walk.left, X(walk.id));
            walk.right = std::max(walk.right, X(walk.id));
            walk.wentLeft = walk.wentLeft || VelocityX(walk.id) < 0.0f;
            walk.wentRight = walk.wentRight || VelocityX(walk.id) > 0.0f;
            walk.ran = walk.ran || Cycle(walk.id) == "Run";
        }
    }
    for (const auto& [name, walk] : walks) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(walk.ran);
        EXPECT_TRUE(walk.wentLeft && walk.wentRight);
        EXPECT_GT(walk.right - walk.left, 100.0f);
        EXPECT_GT(walk.lowest, walk.standing - 8.0f) << "fell from " << walk.standing << " to " << walk.lowest;
    }
    // The pit's right rim is at x 64: the first enemy turns there, its feet still on the rim.
    EXPECT_GT(walks["EnemyMelee0"].left, 64.0f);
    EXPECT_LT(walks["EnemyMelee0"].left, 136.0f);
}

namespace {

struct NearCase {
    const char* enemy;
    // Where the player stands, from the enemy, on the same floor.
    float offset;
};

void PrintTo(const NearCase& c, std::ostream* os) { *os << c.enemy << " and the player " << c.offset << " from it"; }

class LevelOneNotice : public LevelOneFight, public ::testing::WithParamInterface<NearCase> {};

} // namespace

// A player standing near an enemy is noticed ("!") and attacked within six seconds (an enemy whose
// first change of element comes on its first tick plays that out first).
TEST_P(LevelOneNotice, TheEnemyNoticesAPlayerStandingNearAndAttacks) {
    const unsigned enemy = Named(*field, GetParam().enemy);
    ASSERT_NE(enemy, 0u);
    PlayerAt(X(enemy) + GetParam().offset);
    std::set<std::string> markers;
    int frame = 0;
    for (; frame < 360 && Cycle(enemy) != "Attack"; ++frame) {
        run.Frame();
        markers.insert(Marker(enemy));
    }
    EXPECT_TRUE(markers.count("!")) << testing::PrintToString(markers);
    EXPECT_EQ(Cycle(enemy), "Attack") << "after " << frame << " frames";
}

INSTANTIATE_TEST_SUITE_P(LevelOne, LevelOneNotice,
                         ::testing::Values(NearCase{"EnemyMelee0", 64.0f}, NearCase{"EnemyMelee1", 200.0f},
                                           NearCase{"EnemyRanged0", 300.0f}),
                         [](const testing::TestParamInfo<NearCase>& info) { return std::string(info.param.enemy); });

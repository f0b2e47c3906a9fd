#include <gtest/gtest.h>

#include <string>

#include "EnemyTreeFixture.h"
#include "support/LogCapture.h"

using enemytree::EnemyTreeFixture;

namespace {

constexpr BranchStatus kRunning = BranchStatus::Running;
constexpr BranchStatus kFailure = BranchStatus::Failure;
constexpr BranchStatus kSuccess = BranchStatus::Success;

// The enemy stands in column 6 with "DetectRange" 500, "ChaseRange" 400 and "AttackRange" 110; cells
// are 64 wide. Where the player stands:
constexpr int kAttack = 7;  // 64 away: attack range (and detect range)
constexpr int kChase = 10;  // 256 away: chase and detect range
constexpr int kDetect = 13; // 448 away: detect range only
constexpr int kFar = 16;    // 640 away: out of every range

// One tick of a condition over a child that runs ("Leaf_Timer" cloned with a delay of 10 s), or that
// succeeds at once (a delay of 0). Before the tick the enemy walks at 30 units a second and shows "?".
struct Case {
    const char* condition;
    bool alive;
    int column;
    bool sight;
    int state;
    BranchStatus result;
    int newState;
    // After the tick.
    const char* marker;
    bool stopped;
    bool ranged = false;
    bool childSucceeds = false;
};

// The seven player conditions over (alive, range, line of sight, action state).
const Case kCases[] = {
    // The area is secure unless the living player is seen in range, or the enemy pursues or searches.
    {"Check_AreaSecure", true, kDetect, true, 3, kFailure, 3, "?", false},
    {"Check_AreaSecure", false, kDetect, true, 3, kRunning, 3, "?", false},
    {"Check_AreaSecure", false, kDetect, true, 0, kRunning, 3, "?", false},
    {"Check_AreaSecure", true, kFar, true, 0, kFailure, 0, "?", false},
    {"Check_AreaSecure", true, kFar, true, 2, kFailure, 2, "?", false},
    {"Check_AreaSecure", true, kFar, true, 4, kRunning, 3, "?", false},
    {"Check_AreaSecure", true, kDetect, false, 1, kRunning, 3, "?", false},
    // Spotted: the living player seen in detect range, or pursuing or searching already.
    {"Check_PlayerSpotted", true, kDetect, true, 3, kRunning, 3, "?", false},
    {"Check_PlayerSpotted", true, kFar, false, 2, kRunning, 2, "?", false},
    {"Check_PlayerSpotted", true, kFar, true, 0, kRunning, 0, "?", false},
    {"Check_PlayerSpotted", false, kDetect, true, 3, kFailure, 3, "?", false},
    {"Check_PlayerSpotted", true, kDetect, false, 3, kFailure, 3, "?", false},
    {"Check_PlayerSpotted", true, kFar, true, 3, kFailure, 3, "?", false},
    // Detected: an idle enemy that sees the player in range stands surprised while the child runs.
    {"Check_PlayerDetected", true, kDetect, true, 3, kSuccess, 3, "!", true},
    {"Check_PlayerDetected", true, kDetect, true, 3, kFailure, 0, "?", false, false, true},
    {"Check_PlayerDetected", true, kDetect, true, 4, kFailure, 4, "?", false},
    {"Check_PlayerDetected", true, kFar, true, 3, kFailure, 0, "?", false},
    {"Check_PlayerDetected", true, kDetect, false, 2, kFailure, 0, "?", false},
    {"Check_PlayerDetected", true, kDetect, true, 0, kFailure, 0, "?", false},
    // In sight: seen in detect range, or seen anywhere while pursuing.
    {"Check_PlayerInLOS", true, kDetect, true, 3, kRunning, 3, "!", false},
    {"Check_PlayerInLOS", true, kFar, true, 0, kRunning, 0, "!", false},
    {"Check_PlayerInLOS", true, kFar, true, 3, kFailure, 3, "?", false},
    {"Check_PlayerInLOS", true, kAttack, false, 0, kFailure, 0, "?", false},
    // Chase range: the enemy turns alert; an alert one keeps chasing beyond the range.
    {"Check_PlayerInChaseRange", true, kChase, true, 3, kRunning, 0, "", false},
    {"Check_PlayerInChaseRange", true, kFar, false, 0, kRunning, 0, "", false},
    {"Check_PlayerInChaseRange", true, kDetect, true, 3, kFailure, 3, "?", false},
    {"Check_PlayerInChaseRange", true, kAttack, true, 2, kFailure, 2, "?", false},
    {"Check_PlayerInChaseRange", true, kChase, true, 3, kRunning, 0, "", true, true},
    // Attack range, or charging anywhere; a melee enemy stops, a ranged one keeps moving.
    {"Check_PlayerInAttackRange", true, kAttack, true, 3, kRunning, 3, "", true},
    {"Check_PlayerInAttackRange", true, kDetect, false, 1, kRunning, 1, "", true},
    {"Check_PlayerInAttackRange", true, kChase, true, 0, kFailure, 0, "?", false},
    {"Check_PlayerInAttackRange", true, kAttack, true, 3, kRunning, 3, "", false, true},
    // Hidden: out of sight or out of range, an alert enemy starts searching.
    {"Check_PlayerIsHidden", true, kChase, false, 3, kFailure, 3, "?", false},
    {"Check_PlayerIsHidden", true, kChase, false, 0, kRunning, 2, "?", false},
    {"Check_PlayerIsHidden", true, kFar, true, 2, kRunning, 2, "?", false},
    {"Check_PlayerIsHidden", true, kChase, true, 0, kFailure, 0, "?", false},
    {"Check_PlayerIsHidden", true, kAttack, true, 2, kFailure, 2, "?", false},
};

TEST(EnemyConditions, OneTickOverAliveRangeSightAndActionState) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.condition) + " alive " + std::to_string(c.alive) + " column " +
                     std::to_string(c.column) + " sight " + std::to_string(c.sight) + " state " +
                     std::to_string(c.state) + (c.ranged ? " ranged" : "") +
                     (c.childSucceeds ? " child succeeds" : ""));
        EnemyTreeFixture f(enemytree::DecoratorTree(c.condition, "", "Leaf_Timer",
                                                    c.childSucceeds ? R"({"Delay": 0})" : R"({"Delay": 10})"));
        f.setup.playerColumn = c.column;
        f.setup.playerRaise = c.sight ? 0.0f : 192.0f;
        if (c.ranged)
            f.setup.enemyTag = R"({"type": "Tag", "Tag": "Enemy", "SecondaryTags": {"Tag0": "Ranged"}})";
        f.Load();
        ASSERT_NE(f.enemy(), 0u);
        BehaviourEnemy& enemy = f.Enemy();
        ASSERT_EQ(enemy.PlayerInLOS(), c.sight);
        if (!c.alive)
            f.Get<HealthPool>(f.player).PoolCurr() = 0.0f;
        enemy.mActionState = c.state;
        f.Get<TextManager>(f.enemy()).UpdateText("?");
        f.Get<Physics>(f.enemy()).Velocity().x = 30.0f;

        f.Frame();
        EXPECT_EQ(f.Root().mStatus, c.result);
        EXPECT_EQ(enemy.mActionState, c.newState);
        EXPECT_EQ(f.Marker(), c.marker);
        EXPECT_EQ(f.Get<Physics>(f.enemy()).Velocity().x == 0.0f, c.stopped);
    }
}

// Noticed: the enemy turns to the player on its right, plays "Idle", and the last-seen position is
// the player's; a ranged enemy in chase range faces the player on its left.
TEST(EnemyConditions, NoticingAndRangedChasingTurnTheEnemyToThePlayer) {
    {
        EnemyTreeFixture f(enemytree::DecoratorTree("Check_PlayerDetected", "", "Leaf_Timer", R"({"Delay": 10})"));
        f.setup.playerColumn = kChase;
        f.Load();
        f.Anim(f.enemy()).Play("Run", true, "Powerless");
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, kSuccess);
        EXPECT_LT(f.Get<Transform>(f.enemy()).Scale().x, 0.0f);
        EXPECT_TRUE(f.Enemy().mPlayerIsRight);
        EXPECT_EQ(f.Playing(f.enemy()), "Idle");
        EXPECT_EQ(f.Enemy().mLastSeenPlayerPos, f.At(f.player));
    }
    {
        EnemyTreeFixture f(enemytree::DecoratorTree("Check_PlayerInChaseRange", "", "Leaf_Timer", R"({"Delay": 10})"));
        f.setup.playerColumn = 2;
        f.setup.enemyTag = R"({"type": "Tag", "Tag": "Enemy", "SecondaryTags": {"Tag0": "Ranged"}})";
        f.Load();
        f.Get<Transform>(f.enemy()).Scale().x = -128.0f;
        f.Frame();
        EXPECT_EQ(f.Root().mStatus, kRunning);
        EXPECT_GT(f.Get<Transform>(f.enemy()).Scale().x, 0.0f);
        EXPECT_FALSE(f.Enemy().mPlayerIsRight);
    }
}

// A tree whose unit is not an enemy (the player's) gets one line and Failure from a condition.
TEST(EnemyConditions, AConditionOnAnEntityWithoutAnEnemyFailsWithOneLine) {
    EnemyTreeFixture f;
    f.setup.playerTree = enemytree::DecoratorTree("Check_PlayerInLOS", "", "Leaf_Timer", R"({"Delay": 10})");
    f.Load();
    qwtest::LogCapture logCapture;
    f.Frames(3);
    const std::string printed = logCapture.Take();
    EXPECT_EQ(f.Get<BehaviourTree>(f.player).GetRoot()->mStatus, kFailure);
    EXPECT_EQ(printed, "Behaviour tree: Check_PlayerInLOS on entity " + std::to_string(f.player) +
                           " has no BehaviourEnemy unit; skipped\n");
}

} // namespace

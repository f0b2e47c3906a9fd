#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTreeFixture.h"
#include "game/tree_leaves/enemy/EnemyTimer_ActionDelay.h"

using enemytree::EnemyTreeFixture;

namespace {

// The node's result and its child's status after each of `frames` frames, as letters: N None,
// R Running, F Failure, S Success.
std::string Results(EnemyTreeFixture& f, int frames, std::string* child = nullptr) {
    static const char kLetters[] = "NRFS";
    std::string out;
    for (int i = 0; i < frames; ++i) {
        f.Frame();
        out += kLetters[static_cast<int>(f.Root().mStatus)];
        if (child != nullptr)
            *child += kLetters[static_cast<int>(f.Root().GetChild()->mStatus)];
    }
    return out;
}

// An action timer with "Delay" 0.51 (31 frames) over a child that keeps running: while the enemy is idle it
// succeeds without ticking the child; once another node moves the enemy off idle it turns it idle
// again, then runs the child for half a second, then succeeds at once again.
TEST(EnemyActionTimer, RunsItsChildForTheDelayAfterAnActionAndStaysIdleOtherwise) {
    EnemyTreeFixture f(
        enemytree::DecoratorTree("EnemyTimer_ActionTimer", R"("Delay": 0.51)", "Leaf_Timer", R"({"Delay": 10})"));
    f.Load();
    BehaviourEnemy& enemy = f.Enemy();
    // A live tree's timer starts at "Delay": the first half second runs the child.
    std::string child;
    EXPECT_EQ(Results(f, 32, &child), std::string(31, 'R') + "S");
    EXPECT_EQ(child, std::string(32, 'R'));
    child.clear();
    EXPECT_EQ(Results(f, 30, &child), std::string(30, 'S'));
    EXPECT_EQ(child, std::string(30, 'R')) << "the child is not ticked while the enemy is idle";

    enemy.mActionState = BehaviourEnemy::Attacking;
    EXPECT_EQ(Results(f, 1), "S");
    EXPECT_EQ(enemy.mActionState, BehaviourEnemy::TimedAction);
    EXPECT_EQ(Results(f, 32), std::string(31, 'R') + "S");
}

// A failing child ends the action at once: Failure, and the timer starts over.
TEST(EnemyActionTimer, AFailingChildEndsTheActionWithFailure) {
    // The player is out of attack range and the enemy does not charge: the check fails.
    EnemyTreeFixture f(
        enemytree::DecoratorTree("EnemyTimer_ActionTimer", R"("Delay": 0.5)", "Check_PlayerInAttackRange"));
    f.setup.playerColumn = 16;
    f.Load();
    EXPECT_EQ(Results(f, 3), "FFF");
}

// An action delay: a succeeding child starts a pause of "Delay" seconds; a running child never starts
// one; a failing child's Failure passes through without a pause.
TEST(EnemyActionDelay, PausesOnlyAfterTheChildFinishes) {
    struct Case {
        const char* name;
        const char* child;
        std::string results;
    };
    const Case cases[] = {
        // A cloned "Leaf_Timer" of 0 succeeds every tick; the pause of 0.26 s (16 frames) follows each success.
        {"succeeding child", R"({"Delay": 0})", "S" + std::string(16, 'R') + "S" + std::string(16, 'R') + "S"},
        {"running child", R"({"Delay": 10})", std::string(40, 'R')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(
            enemytree::DecoratorTree("EnemyTimer_ActionDelay", R"("Delay": 0.26)", "Leaf_Timer", c.child));
        f.Load();
        const std::string results = Results(f, static_cast<int>(c.results.size()));
        EXPECT_EQ(results, c.results);
        // The child's last success started a pause; a child still running started none.
        const float timer = dynamic_cast<EnemyTimer_ActionDelay&>(f.Root()).mTimer;
        EXPECT_EQ(timer > 0.0f, c.results.back() == 'S');
    }
    EnemyTreeFixture f(
        enemytree::DecoratorTree("EnemyTimer_ActionDelay", R"("Delay": 0.25)", "Check_PlayerInAttackRange"));
    f.setup.playerColumn = 16;
    f.Load();
    EXPECT_EQ(Results(f, 3), "FFF");
}

} // namespace

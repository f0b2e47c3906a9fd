#include <gtest/gtest.h>

#include "BossTreeFixture.h"
#include "game/tree_leaves/boss/BossTimers.h"

using namespace bosstree;

namespace {

char Letter(BranchStatus status) {
    switch (status) {
    case BranchStatus::Running:
        return 'R';
    case BranchStatus::Failure:
        return 'F';
    case BranchStatus::Success:
        return 'S';
    default:
        return '-';
    }
}

// The results of `count` frames, one letter each.
std::string Ticks(BossTreeFixture& f, int count) {
    std::string letters;
    for (int i = 0; i < count; ++i)
        letters += Letter(f.Tick());
    return letters;
}

} // namespace

// The delays with "Delay" 0.04 (three frames of 1/60 s to wait): the child's results (1 Running,
// 2 Failure, 3 Success, the last one repeating), the node's results frame by frame and how often the
// child was ticked.
TEST(BossActionDelay, WaitsAfterTheChildRan) {
    struct Case {
        const char* type;
        const char* results;
        const char* ticks;
        int childTicks;
    };
    const Case kCases[] = {
        // Running while it waits; a Running child starts the wait too.
        {"BossTimer_ActionDelay", "3", "SRRRSRRRS", 3},
        {"BossTimer_ActionDelay", "1, 3", "RRRRSRRRS", 3},
        // A Failure is passed up at once and the child ticked again.
        {"BossTimer_ActionDelay", "2", "FFFFF", 5},
        {"BossTimer_ActionDelay", "2, 2, 3", "FFSRRRS", 4},
        // Success while it waits; a Running child is ticked again at once.
        {"BossTimer_ActionDelay_Succeder", "3", "SSSSSSSSS", 3},
        {"BossTimer_ActionDelay_Succeder", "1, 1, 3", "RRSSSSS", 4},
        {"BossTimer_ActionDelay_Succeder", "2", "FFFF", 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.type << " over " << c.results);
        BossTreeFixture f(OverProbe(c.type, "\"Delay\": 0.04", c.results));
        EXPECT_EQ(Ticks(f, static_cast<int>(std::string(c.ticks).size())), c.ticks);
        ASSERT_NE(f.ChildProbe(), nullptr);
        EXPECT_EQ(f.ChildProbe()->ticks, c.childTicks);
    }
}

// "Delay" 1: after the child's Success, about one second of Running without the child.
TEST(BossActionDelay, OneSecondDelay) {
    BossTreeFixture f(OverProbe("BossTimer_ActionDelay", "\"Delay\": 1", "3"));
    EXPECT_EQ(f.Tick(), kSuccess);
    int waited = 0;
    while (f.Tick() == kRunning && waited < 200)
        ++waited;
    // The child runs again on the tick after the wait.
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(f.ChildProbe()->ticks, 2);
    EXPECT_GE(waited, 60);
    EXPECT_LE(waited, 61);
}

// The length of an action is drawn between the bounds of the boss's drawn action; the node runs the
// child while the time lasts, then resets its subtree, sets the enemy action state 3 and succeeds.
TEST(BossActionTimer, DrawsTheLengthWithinTheActionsBounds) {
    const std::string bounds = R"("minSpellDelay": 0.205, "SpellDelay": 0.405, "minHoverDelay": 0.505,
        "HoverDelay": 1.005, "minIdleDelay": 1.505, "IdleDelay": 2.005)";
    struct Case {
        BossState action;
        int draw;
        int runningFrames; // the drawn length in frames of 1/60 s, rounded up
    };
    const Case kCases[] = {
        {BossState::Hover, 0, 31},         // 0.505 s
        {BossState::Hover, 32767, 61},     // 1.005 s
        {BossState::Hover, 16384, 46},     // 0.755 s
        {BossState::Idle, 0, 91},          // 1.505 s
        {BossState::Spellcast, 32767, 25}, // 0.405 s
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.action) << " draw " << c.draw);
        BossTreeFixture f(OverProbe("BossTimer_ActionTimer", bounds, "3"));
        // Not a cast: the end needs no release.
        f.Boss().SetActiveAction(BossState::Hover);
        f.Boss().SetCurrentAction(c.action);
        f.Boss().SetActionState(BehaviourEnemy::Attacking);
        f.ScriptDraws({c.draw});
        const int running = f.FramesUntil([&] { return f.BossStatus() == kSuccess; }, 300) - 1;
        EXPECT_EQ(running, c.runningFrames);
        EXPECT_EQ(f.ChildProbe()->ticks, c.runningFrames);
        EXPECT_EQ(f.Boss().GetActionState(), BehaviourEnemy::TimedAction);
        // Reset: the child's status is None again.
        EXPECT_EQ(f.ChildProbe()->mStatus, kNone);
        EXPECT_FALSE(f.RootAs<BossTimer_ActionTimer>()->mStarted);
    }
}

// A child's Failure ends the action: Failure, then the next tick ends it (Success outside a cast); the
// tick after starts a new action with the child.
TEST(BossActionTimer, AChildsFailureEndsTheAction) {
    BossTreeFixture f(OverProbe("BossTimer_ActionTimer", R"("minHoverDelay": 5, "HoverDelay": 5)", "1, 1, 2"));
    f.Boss().SetActiveAction(BossState::Hover);
    f.Boss().SetCurrentAction(BossState::Hover);
    EXPECT_EQ(Ticks(f, 5), "RRFSF");
    EXPECT_EQ(f.ChildProbe()->ticks, 4);
}

// After a spell cast the node spends the cast spell and holds Running, without ticking the child,
// until "Attack_Release" has played out; then Success.
TEST(BossActionTimer, HoldsRunningUntilTheReleaseIsDone) {
    BossTreeFixture f(OverProbe("BossTimer_ActionTimer", R"("minSpellDelay": 0.11, "SpellDelay": 0.11)", "1"));
    f.Boss().SetCurrentAction(BossState::Spellcast);
    f.Boss().SetActiveAction(BossState::Spellcast);
    f.Boss().SetCastingSpell(SPELL::Fire);
    f.Boss().SetSpellReady(SPELL::Fire, true);
    f.Boss().SetSpellReady(SPELL::Earth, true);
    ASSERT_TRUE(f.BossAnim().Play("Attack_Charged", true));

    const int cast = f.FramesUntil([&] { return f.BossPlaying() == "Attack_Release"; }, 60);
    EXPECT_EQ(cast, 8); // seven frames of the cast (0.11 s), then the release starts
    EXPECT_EQ(f.BossStatus(), kRunning);
    EXPECT_FALSE(f.Boss().IsSpellReady(SPELL::Fire));
    EXPECT_TRUE(f.Boss().IsSpellReady(SPELL::Earth));
    const int childTicks = f.ChildProbe()->ticks;
    EXPECT_EQ(childTicks, 7);

    // The release runs two frames of 0.1 s.
    int held = 0;
    while (f.Tick() == kRunning && held < 60) {
        ++held;
        EXPECT_EQ(f.BossPlaying(), "Attack_Release");
    }
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_TRUE(f.BossAnimation().IsDone());
    EXPECT_GE(held, 11);
    EXPECT_LE(held, 14);
    EXPECT_EQ(f.ChildProbe()->ticks, childTicks);
    EXPECT_FALSE(f.RootAs<BossTimer_ActionTimer>()->mStarted);
    // The next tick starts a new action.
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.ChildProbe()->ticks, childTicks + 1);
}

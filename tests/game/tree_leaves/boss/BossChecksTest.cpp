#include <gtest/gtest.h>

#include "BossTreeFixture.h"
#include "game/tree_leaves/boss/BossChecks.h"

using namespace bosstree;

// The drawn action passes the check of its own "Action" only; it then becomes the active action and
// the child's result is the node's.
TEST(BossCheckAction, PassesTheDrawnActionOnly) {
    struct Case {
        BossState drawn;
        const char* results;
        BranchStatus status;
        bool ticked;
    };
    const Case kCases[] = {
        {BossState::Hover, "3", kSuccess, true},      {BossState::Hover, "1", kRunning, true},
        {BossState::Hover, "2", kFailure, true},      {BossState::Idle, "3", kFailure, false},
        {BossState::Spellcast, "3", kFailure, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.drawn) << " child " << c.results);
        BossTreeFixture f(OverProbe("Check_Boss_Action", "\"Action\": 1", c.results));
        f.Boss().SetCurrentAction(c.drawn);
        f.Boss().SetActiveAction(BossState::Spellcast);
        EXPECT_EQ(f.Tick(), c.status);
        EXPECT_EQ(f.ChildProbe()->ticks, c.ticked ? 1 : 0);
        EXPECT_EQ(f.Boss().GetActiveAction(), c.ticked ? BossState::Hover : BossState::Spellcast);
    }
}

// Only side-on ("_Side") lets the child run; its Failure counts as Success there.
TEST(BossCheckCanMelee, OnlySideOnAndAFailingChildSucceeds) {
    struct Case {
        const char* name;
        vector2D player; // the boss stands at (200, 50)
        const char* results;
        BranchStatus status;
        bool ticked;
    };
    const Case kCases[] = {
        {"side, child fails", {0.0f, 0.0f}, "2", kSuccess, true},
        {"side, child succeeds", {0.0f, 0.0f}, "3", kSuccess, true},
        {"side, child runs", {400.0f, 0.0f}, "1", kRunning, true},
        {"below", {200.0f, -300.0f}, "2", kFailure, false},
        {"three quarters", {0.0f, -200.0f}, "3", kFailure, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossTreeFixture f(OverProbe("Check_Boss_CanMelee", "", c.results));
        f.PlayerAt() = c.player;
        f.Boss().LocatePlayer();
        f.Boss().UpdateFacingSuffix();
        EXPECT_EQ(f.Tick(), c.status);
        EXPECT_EQ(f.ChildProbe()->ticks, c.ticked ? 1 : 0);
    }
}

// "Min" 0.5 and "Max" 1 of a maximum of 200: above half and up to full health pass; exactly half
// fails. The health is clamped into 0..200 first and stored so.
TEST(BossCheckHealthRange, PassesAboveMinUpToMax) {
    struct Case {
        float health;
        BranchStatus status;
        float stored;
    };
    const Case kCases[] = {
        {200.0f, kSuccess, 200.0f}, {100.0f, kFailure, 100.0f}, {100.5f, kSuccess, 100.5f},
        {0.0f, kFailure, 0.0f},     {250.0f, kSuccess, 200.0f}, {-5.0f, kFailure, 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.health);
        BossTreeFixture f(OverProbe("Check_Boss_HealthRange", R"("Min": 0.5, "Max": 1)", "3"));
        // Set past the clamp, as a hit or a script might leave it.
        f.Health().PoolCurr() = c.health;
        EXPECT_EQ(f.Tick(), c.status);
        EXPECT_EQ(f.ChildProbe()->ticks, c.status == kSuccess ? 1 : 0);
        const Pool& pool = f.Health();
        EXPECT_EQ(pool.PoolCurr(), c.stored);
    }
}

// The cast of the drawn, ready spell: the wind-up plays (Running), and the child is ticked on the very
// tick the charged pose starts; the tick after, the node fails (the cast is under way).
TEST(BossCheckSpell, TicksTheChildWhenTheChargedPoseStarts) {
    BossTreeFixture f(OverProbe("Check_Boss_Spell", "\"Spell\": 2", "3"));
    f.Boss().SetCurrentSpell(SPELL::Fire);
    f.Boss().SetCastingSpell(SPELL::Earth);
    f.Boss().SetSpellReady(SPELL::Fire, true);
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Attack_Windup");
    EXPECT_EQ(f.Boss().GetCastingSpell(), SPELL::Fire);
    EXPECT_EQ(f.ChildProbe()->ticks, 0);
    int windup = 1;
    while (f.Tick() == kRunning && windup < 60) {
        ++windup;
        EXPECT_EQ(f.BossPlaying(), "Attack_Windup");
        EXPECT_EQ(f.ChildProbe()->ticks, 0);
    }
    // The wind-up's two frames of 0.1 s, then the charged pose starts with the child.
    EXPECT_GE(windup, 12);
    EXPECT_LE(windup, 14);
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(f.BossPlaying(), "Attack_Charged");
    EXPECT_EQ(f.ChildProbe()->ticks, 1);
    EXPECT_EQ(f.Tick(), kFailure);
    EXPECT_EQ(f.ChildProbe()->ticks, 1);
    EXPECT_EQ(f.BossPlaying(), "Attack_Charged");
}

// Another spell drawn, or the spell not ready: Failure, no cast.
TEST(BossCheckSpell, FailsForAnotherOrASpentSpell) {
    struct Case {
        SPELL drawn;
        bool ready;
    };
    for (const Case& c : {Case{SPELL::Earth, true}, Case{SPELL::Fire, false}}) {
        SCOPED_TRACE(static_cast<int>(c.drawn));
        BossTreeFixture f(OverProbe("Check_Boss_Spell", "\"Spell\": 2", "3"));
        f.Boss().SetCurrentSpell(c.drawn);
        f.Boss().SetSpellReady(SPELL::Fire, c.ready);
        f.Boss().SetCastingSpell(SPELL::Lightning);
        EXPECT_EQ(f.Tick(), kFailure);
        EXPECT_EQ(f.BossPlaying(), "Idle_Side");
        EXPECT_EQ(f.Boss().GetCastingSpell(), SPELL::Lightning);
        EXPECT_EQ(f.ChildProbe()->ticks, 0);
    }
}

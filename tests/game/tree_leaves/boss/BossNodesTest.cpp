/*
 * Tests the boss's behaviour tree nodes at their edges: a part that is gone, no blackboard at all,
 * copying, and parameters of the wrong type. The tests that tick a whole tree build a
 * BossTreeFixture from JSON, take a part away or script the draws, then compare the tick's status,
 * the boss's state and the log. The factory and clone checks work on single nodes instead, set
 * their fields by hand and read them back from the copy. Where log lines are counted, the capture
 * opens after the fixture is built, so its setup adds nothing to the count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BossTreeFixture.h"
#include "game/tree_leaves/boss/BossAction_UpdateSpellCooldown.h"
#include "game/tree_leaves/boss/BossChecks.h"
#include "game/tree_leaves/boss/BossDraws.h"
#include "game/tree_leaves/boss/BossTimers.h"
#include "support/LogCapture.h"

using namespace bosstree;

namespace {

// The spelling matters beyond the lookup: each entry must equal the node's GetName(), and the
// factory test derives from it whether a decorator is expected.
const char* const kBossNodes[] = {
    "BossAction_SetNextAction",       "BossAction_SetNextSpell", "BossAction_SetMoveDirection",
    "BossAction_UpdateSpellCooldown", "BossTimer_ActionDelay",   "BossTimer_ActionDelay_Succeder",
    "BossTimer_ActionTimer",          "Check_Boss_Action",       "Check_Boss_CanMelee",
    "Check_Boss_HealthRange",         "Check_Boss_Spell",
};

} // namespace

// Without what it needs the node gives its safe result every tick, Success for an action and Failure
// for a condition, and says so in one line the first time; the boss's state stays as it was.
TEST(BossNodes, MissingPartsGiveOneLineAndTheSafeResult) {
    // `name` is also the text searched for in the log, so it must match the node type in `tree`;
    // `remove` takes the needed part away from a finished fixture.
    struct Case {
        const char* name;
        std::string tree;
        std::function<void(BossTreeFixture&)> remove;
        BranchStatus status;
    };
    // Only the blackboard's pointer is cleared. The boss entity keeps its unit, which is why the
    // state can still be read through f.Boss() after the ticks.
    auto noUnit = [](BossTreeFixture& f) { f.BossTree().GetBTBlackboard().mUnit = nullptr; };
    auto noBody = [](BossTreeFixture& f) { f.RemoveFromBoss<Physics>(); };
    // The probe lists no results because it must not be reached; the child's tick count of 0 is
    // checked below.
    const std::string probe = R"("branchType": "Probe", "Probe": {})";
    const Case kCases[] = {
        {"BossAction_SetNextAction", LeafTree("BossAction_SetNextAction", "{}"), noBody, kSuccess},
        {"BossAction_SetNextAction", LeafTree("BossAction_SetNextAction", "{}"), noUnit, kSuccess},
        {"BossAction_SetNextSpell", LeafTree("BossAction_SetNextSpell", "{}"), noBody, kSuccess},
        {"BossAction_SetMoveDirection", LeafTree("BossAction_SetMoveDirection", "{}"), noBody, kSuccess},
        {"BossAction_UpdateSpellCooldown", LeafTree("BossAction_UpdateSpellCooldown", "{}"), noUnit, kSuccess},
        {"BossTimer_ActionTimer", LeafTree("BossTimer_ActionTimer", "{" + probe + "}"), noUnit, kFailure},
        {"BossTimer_ActionTimer", LeafTree("BossTimer_ActionTimer", "{" + probe + "}"),
         [](BossTreeFixture& f) { f.RemoveFromBoss<Animator>(); }, kFailure}, // a cast that ends at once
        {"Check_Boss_Action", LeafTree("Check_Boss_Action", "{" + probe + "}"), noUnit, kFailure},
        {"Check_Boss_CanMelee", LeafTree("Check_Boss_CanMelee", "{" + probe + "}"), noUnit, kFailure},
        {"Check_Boss_HealthRange", LeafTree("Check_Boss_HealthRange", R"({"Max": 1, )" + probe + "}"),
         [](BossTreeFixture& f) { f.RemoveFromBoss<HealthPool>(); }, kFailure},
        {"Check_Boss_Spell", LeafTree("Check_Boss_Spell", "{" + probe + "}"),
         [](BossTreeFixture& f) { f.RemoveFromBoss<Animator>(); }, kFailure},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossTreeFixture f(c.tree);
        // With all spells ready, a node that wrongly started a cast and spent Earth would show in
        // the last check of the loop.
        for (SPELL s : {SPELL::Earth, SPELL::Lightning, SPELL::Fire, SPELL::Powerless})
            f.Boss().SetSpellReady(s, true);
        f.Boss().SetMoveDirection(vector2D(3.0f, 4.0f));
        // The part goes only after the tree has been built, so the node meets the gap when it
        // ticks, not when it is read.
        c.remove(f);
        qwtest::LogCapture logCapture;
        // The first tick has to report the gap; the other two show that the result stays the same
        // and the line is not repeated.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.Tick(), c.status);
        const std::string out = logCapture.Take();
        EXPECT_EQ(Occurrences(out, std::string("Behaviour tree: ") + c.name), 1u) << out;
        // The trees made of a single action leaf have no probe, hence the null check.
        if (auto* child = f.ChildProbe()) {
            EXPECT_EQ(child->ticks, 0);
        }
        EXPECT_EQ(f.Boss().GetMoveDirection(), vector2D(3.0f, 4.0f));
        // The test sets neither the spell nor the action, so Earth and Spellcast are the boss's
        // starting values, and a stray draw would replace them.
        EXPECT_EQ(f.Boss().GetCurrentSpell(), SPELL::Earth);
        EXPECT_EQ(f.Boss().GetCurrentAction(), BossState::Spellcast);
        EXPECT_TRUE(f.Boss().IsSpellReady(SPELL::Earth));
    }
}

// A player without its platforming collider: one line, no weighing, and the spell is still drawn.
TEST(BossNodes, APlayerWithoutFeetLeavesTheSpellWeights) {
    BossTreeFixture f(LeafTree("BossAction_SetNextSpell", "{}"));
    f.ecs.RemoveComponentFrommanager(f.player, ColliderPlatforming::TypeName());
    qwtest::LogCapture logCapture;
    // The first draw is the spell's (Fire lies at 50..74), the second its weight.
    f.ScriptDraws({50, 0});
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.Boss().GetCurrentSpell(), SPELL::Fire);
    // Both scripted numbers must be used up: skipping the weighing must not also skip the draw of
    // the weight.
    EXPECT_EQ(f.ScriptedLeft(), 0u);
    // This tick runs without scripted draws and serves the log count: a second report would make
    // it 2.
    EXPECT_EQ(f.Tick(), kSuccess);
    const std::string out = logCapture.Take();
    EXPECT_EQ(Occurrences(out, "Behaviour tree: BossAction_SetNextSpell"), 1u) << out;
}

// Outside a tree the draws of the next action and spell report None and store nothing; the turn
// still reports Success.
TEST(BossNodes, WithoutATreesBlackboard) {
    BossAction_SetNextAction action;
    BossAction_SetNextSpell spell;
    BossAction_SetMoveDirection turn;
    // Only the turn is initialised, since its direction bin is inspected at the end.
    turn.Init();
    EXPECT_EQ(action.Tick(), kNone);
    EXPECT_EQ(spell.Tick(), kNone);
    EXPECT_EQ(turn.Tick(), kSuccess);
    // A status left from earlier must survive: Tick() hands back None without storing it in
    // mStatus.
    action.mStatus = kRunning;
    EXPECT_EQ(action.Tick(), kNone);
    EXPECT_EQ(action.mStatus, kRunning);
    EXPECT_TRUE(action.mHistory.empty());
    // An even 25 for both directions shows that the turn reported Success without shifting its
    // weights.
    for (BossAction_SetMoveDirection::BossDirection d :
         {BossAction_SetMoveDirection::TurnLeft, BossAction_SetMoveDirection::Keep})
        EXPECT_EQ(turn.mDirectionBin.GetItemWeight(d), 25.0f);
}

// Every node is made by the factory under its own name; the timers and checks are decorators, the
// other four leaves. A clone copies the parameters and the state each type keeps.
TEST(BossNodes, FactoryKindsAndClones) {
    BossTreeFixture f(kIdlePlayerTree);
    for (const char* name : kBossNodes) {
        SCOPED_TRACE(name);
        std::unique_ptr<Branch> node(f.branches.Create(name));
        EXPECT_EQ(node->GetName(), name);
        // "Boss_" occurs in "Check_Boss_Spell" but not in "BossAction_SetNextSpell", where a
        // letter follows "Boss". The timers are found by their prefix, which gives seven
        // decorators and four leaves.
        const bool decorator =
            std::string(name).find("Boss_") != std::string::npos || std::string(name).find("BossTimer") == 0;
        EXPECT_EQ(dynamic_cast<DecoratorBranch*>(node.get()) != nullptr, decorator);
    }

    auto build = [](const std::string& text) { return std::unique_ptr<Branch>(bttest::Build(text)); };
    auto clone = [](Branch& node) {
        Branch* copy = node.Clone();
        EXPECT_EQ(copy->GetName(), node.GetName());
        return std::unique_ptr<Branch>(copy);
    };
    {
        BossAction_SetNextAction action;
        // The history is the exception among the copied state: a clone starts with an empty one.
        action.mHistory = {BossState::Hover};
        auto copy = clone(action);
        EXPECT_TRUE(static_cast<BossAction_SetNextAction&>(*copy).mHistory.empty());
    }
    {
        auto node = build(LeafTree("BossAction_SetNextSpell", R"({"OneSpell": true})"));
        static_cast<BossAction_SetNextSpell&>(*node).mSpellChosen = true;
        auto copy = clone(*node);
        EXPECT_TRUE(static_cast<BossAction_SetNextSpell&>(*copy).mOneSpell);
        EXPECT_TRUE(static_cast<BossAction_SetNextSpell&>(*copy).mSpellChosen);
    }
    {
        BossAction_SetMoveDirection turn;
        turn.Init();
        // Shifting the weights first tells a real copy from a rebuilt bin: Keep would be back at
        // 25 instead of 31.
        turn.mDirectionBin.AddToItem(BossAction_SetMoveDirection::Reverse, -20);
        auto copy = clone(turn);
        auto& bin = static_cast<BossAction_SetMoveDirection&>(*copy).mDirectionBin;
        EXPECT_EQ(bin.GetItemWeight(BossAction_SetMoveDirection::Reverse), 3.0f);
        EXPECT_EQ(bin.GetItemWeight(BossAction_SetMoveDirection::Keep), 31.0f);
        EXPECT_EQ(bin.GetMaxValue(), 100);
    }
    {
        auto node = build(LeafTree("BossAction_UpdateSpellCooldown", R"({"SpellCooldown": [1, 2, 3, 4]})"));
        // Four different values, so that a timer copied into the wrong slot is noticed.
        static_cast<BossAction_UpdateSpellCooldown&>(*node).mTimers = {0.5f, 0.0f, 1.0f, 2.0f};
        auto copy = clone(*node);
        EXPECT_EQ(static_cast<BossAction_UpdateSpellCooldown&>(*copy).mCooldowns, (std::array<float, 4>{1, 2, 3, 4}));
        EXPECT_EQ(static_cast<BossAction_UpdateSpellCooldown&>(*copy).mTimers, (std::array<float, 4>{0.5f, 0, 1, 2}));
    }
    for (const char* type : {"BossTimer_ActionDelay", "BossTimer_ActionDelay_Succeder"}) {
        // Delay and timer differ (1.5 and 0.25), so a clone that restarted the countdown from the
        // full delay would fail.
        auto node = build(LeafTree(type, R"({"Delay": 1.5, "branchType": "Probe"})"));
        static_cast<BossTimer_ActionDelay&>(*node).mTimer = 0.25f;
        auto copy = clone(*node);
        EXPECT_EQ(static_cast<BossTimer_ActionDelay&>(*copy).mDelay, 1.5f) << type;
        EXPECT_EQ(static_cast<BossTimer_ActionDelay&>(*copy).mTimer, 0.25f) << type;
        ASSERT_NE(copy->GetChild(), nullptr);
        EXPECT_EQ(copy->GetChild()->GetName(), "Probe");
        // Both nodes are shut down while they still exist; the unique_ptrs delete them at the end
        // of the pass.
        copy->Shutdown();
        node->Shutdown();
    }
    {
        // Six distinct numbers catch swapped fields, which is easy here because the minimum delays
        // come in another order than the plain ones.
        auto node = build(LeafTree("BossTimer_ActionTimer", R"({"IdleDelay": 1, "SpellDelay": 2, "HoverDelay": 3,
            "minIdleDelay": 4, "minHoverDelay": 5, "minSpellDelay": 6})"));
        auto& timer = static_cast<BossTimer_ActionTimer&>(*node);
        timer.mStarted = true;
        timer.mTimer = 2.0f;
        auto copy = clone(*node);
        auto& other = static_cast<BossTimer_ActionTimer&>(*copy);
        EXPECT_EQ(other.mIdleDelay, 1.0f);
        EXPECT_EQ(other.mSpellDelay, 2.0f);
        EXPECT_EQ(other.mHoverDelay, 3.0f);
        EXPECT_EQ(other.mMinIdleDelay, 4.0f);
        EXPECT_EQ(other.mMinHoverDelay, 5.0f);
        EXPECT_EQ(other.mMinSpellDelay, 6.0f);
        EXPECT_TRUE(other.mStarted);
        // Unlike the delay timers above, this node's clone keeps the started flag but not the
        // elapsed 2.0.
        EXPECT_EQ(other.mTimer, 0.0f);
    }
    {
        auto action = build(LeafTree("Check_Boss_Action", R"({"Action": 2})"));
        auto spell = build(LeafTree("Check_Boss_Spell", R"({"Spell": 3})"));
        auto range = build(LeafTree("Check_Boss_HealthRange", R"({"Min": 0.25, "Max": 0.75})"));
        // The temporary clone lives until the end of the whole expression, long enough for one
        // field to be read. The range is read twice and so needs a named pointer.
        EXPECT_EQ(static_cast<Check_Boss_Action&>(*clone(*action)).mAction, BossState::Idle);
        EXPECT_EQ(static_cast<Check_Boss_Spell&>(*clone(*spell)).mSpell, SPELL::Powerless);
        auto rangeCopy = clone(*range);
        EXPECT_EQ(static_cast<Check_Boss_HealthRange&>(*rangeCopy).mMin, 0.25f);
        EXPECT_EQ(static_cast<Check_Boss_HealthRange&>(*rangeCopy).mMax, 0.75f);
    }
}

// Parameters of the wrong type are reported in one line each and keep their defaults.
TEST(BossNodes, WrongParameterTypesKeepTheDefaults) {
    BossTreeFixture f(kIdlePlayerTree);
    qwtest::LogCapture logCapture;
    auto action = std::unique_ptr<Branch>(bttest::Build(LeafTree("Check_Boss_Action", R"({"Action": "Hover"})")));
    // The number 1 does not pass for true: the parameter must be a JSON boolean.
    auto spell = std::unique_ptr<Branch>(bttest::Build(LeafTree("BossAction_SetNextSpell", R"({"OneSpell": 1})")));
    auto delay = std::unique_ptr<Branch>(bttest::Build(LeafTree("BossTimer_ActionDelay", R"({"Delay": [1]})")));
    const std::string out = logCapture.Take();
    // Spellcast, false and 0 are the values the nodes hold when nothing usable was read.
    EXPECT_EQ(static_cast<Check_Boss_Action&>(*action).mAction, BossState::Spellcast);
    EXPECT_FALSE(static_cast<BossAction_SetNextSpell&>(*spell).mOneSpell);
    EXPECT_EQ(static_cast<BossTimer_ActionDelay&>(*delay).mDelay, 0.0f);
    EXPECT_EQ(Occurrences(out, "\"Action\" is not a number"), 1u) << out;
    EXPECT_EQ(Occurrences(out, "\"OneSpell\" is not true or false"), 1u) << out;
    EXPECT_EQ(Occurrences(out, "\"Delay\" is not a number"), 1u) << out;
}

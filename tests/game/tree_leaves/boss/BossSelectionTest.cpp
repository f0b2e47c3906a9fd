#include <gtest/gtest.h>

#include <cmath>

#include "BossTreeFixture.h"
#include "game/tree_leaves/boss/BossAction_UpdateSpellCooldown.h"
#include "game/tree_leaves/boss/BossDraws.h"

using namespace bosstree;

namespace {

// The action weights of the examples: Spellcast 34, Hover 33, Idle 33 of 100.
const char* const kActionTuning = R"({"Speed": 100, "SpellcastChance": 34, "HoverChance": 33, "IdleChance": 33,
    "ActionMaxChance": 100, "EarthChance": 25, "LightningChance": 25, "FireChance": 25, "PowerlessChance": 25,
    "SpellMaxChance": 100})";

struct Weights {
    float spellcast, hover, idle;
};

void ExpectWeights(BehaviourBoss& boss, const Weights& w) {
    EXPECT_EQ(boss.ActionBin().GetItemWeight(BossState::Spellcast), w.spellcast);
    EXPECT_EQ(boss.ActionBin().GetItemWeight(BossState::Hover), w.hover);
    EXPECT_EQ(boss.ActionBin().GetItemWeight(BossState::Idle), w.idle);
}

} // namespace

// Three draws of new actions succeed and leave the last two in the history; a fourth draw of an action
// in the history (Idle) takes 50 from it and gives 50 to the one outside it, through the balanced bin:
// Spellcast 101, Hover 24, Idle -25, Running, the drawn action unchanged. Each draw is Random's.
TEST(BossSetNextAction, DrawsAvoidTheLastTwoActions) {
    BossTreeFixture f(LeafTree("BossAction_SetNextAction", "{}"), kActionTuning);
    auto* node = f.RootAs<BossAction_SetNextAction>();
    ASSERT_NE(node, nullptr);
    struct Step {
        int draw;       // picks the action: Spellcast below the first weight, and so on
        int adjustment; // 0 gives -10, the lowest of -10..-5
        BossState drawn;
        BranchStatus status;
        std::vector<BossState> history;
        Weights after;
    };
    const Step kSteps[] = {
        {0, 0, BossState::Spellcast, kSuccess, {BossState::Spellcast}, {24, 38, 38}},
        {30, 0, BossState::Hover, kSuccess, {BossState::Spellcast, BossState::Hover}, {29, 28, 43}},
        {60, 0, BossState::Idle, kSuccess, {BossState::Hover, BossState::Idle}, {34, 33, 33}},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(static_cast<int>(s.drawn));
        f.ScriptDraws({s.draw, s.adjustment});
        EXPECT_EQ(f.Tick(), s.status);
        EXPECT_EQ(f.Boss().GetCurrentAction(), s.drawn);
        EXPECT_EQ(node->mHistory, s.history);
        ExpectWeights(f.Boss(), s.after);
        EXPECT_EQ(f.ScriptedLeft(), 0u);
    }
    // Idle again (draws 67..99 fall on it).
    f.ScriptDraws({80});
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Boss().GetCurrentAction(), BossState::Idle);
    EXPECT_EQ(node->mHistory, (std::vector<BossState>{BossState::Hover, BossState::Idle}));
    ExpectWeights(f.Boss(), {101, 24, -25});
    EXPECT_EQ(f.ScriptedLeft(), 0u);
    // Only Spellcast can be drawn now: it is taken.
    f.Seed(3);
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.Boss().GetCurrentAction(), BossState::Spellcast);
    EXPECT_EQ(node->mHistory, (std::vector<BossState>{BossState::Idle, BossState::Spellcast}));
}

// The boss aims at the player: the move direction is the player's direction at "Speed", and the
// facing suffix follows.
TEST(BossSetNextAction, AimsTheMoveDirectionAtThePlayer) {
    BossTreeFixture f(LeafTree("BossAction_SetNextAction", "{}"), kActionTuning);
    f.PlayerAt() = vector2D(200.0f - 300.0f, 50.0f - 400.0f);
    f.Tick();
    const vector2D direction = f.Boss().GetMoveDirection();
    EXPECT_NEAR(direction.x, -60.0f, 0.01f);
    EXPECT_NEAR(direction.y, -80.0f, 0.01f);
    EXPECT_EQ(f.Boss().FacingSuffix(), "_3/4");
}

// "OneSpell": a new spell, then Failure, then a new spell. Each new spell asks for its element.
TEST(BossSetNextSpell, OneSpellAlternatesWithFailure) {
    BossTreeFixture f(LeafTree("BossAction_SetNextSpell", R"({"OneSpell": true})"));
    f.SetGrounded(false); // no weighing by the player's ground here
    struct Step {
        std::vector<int> draws;
        BranchStatus status;
        SPELL spell;
        Elements next;
    };
    const Step kSteps[] = {
        {{30, 0}, kSuccess, SPELL::Lightning, BehaviourUnit::Lightning}, // Lightning lies at 25..49
        {{0}, kFailure, SPELL::Lightning, BehaviourUnit::Lightning},
        {{50, 0}, kSuccess, SPELL::Fire, BehaviourUnit::Fire}, // Fire lies at 42..69 now
        {{0}, kFailure, SPELL::Fire, BehaviourUnit::Fire},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(static_cast<int>(s.spell));
        f.ScriptDraws(s.draws);
        EXPECT_EQ(f.Tick(), s.status);
        EXPECT_EQ(f.Boss().GetCurrentSpell(), s.spell);
        EXPECT_EQ(f.Boss().mNextElement, s.next);
        EXPECT_TRUE(f.Boss().mIsTransforming);
        EXPECT_EQ(f.ScriptedLeft(), 0u);
    }
}

// Each spell asks for its own element; none is asked for when the boss already has it.
TEST(BossSetNextSpell, AsksForTheSpellsElementOnlyWhenItDiffers) {
    struct Case {
        int draw;
        SPELL spell;
        Elements element;
    };
    const Case kCases[] = {
        {0, SPELL::Earth, BehaviourUnit::Earth},
        {25, SPELL::Lightning, BehaviourUnit::Lightning},
        {50, SPELL::Fire, BehaviourUnit::Fire},
        {75, SPELL::Powerless, BehaviourUnit::Powerless},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.spell));
        for (bool same : {false, true}) {
            BossTreeFixture f(LeafTree("BossAction_SetNextSpell", "{}"));
            f.SetGrounded(false);
            const Elements other = c.element == BehaviourUnit::Fire ? BehaviourUnit::Earth : BehaviourUnit::Fire;
            f.Boss().SetElement(same ? c.element : other);
            f.Boss().mNextElement = BehaviourUnit::Flare;
            f.ScriptDraws({c.draw, 0});
            EXPECT_EQ(f.Tick(), kSuccess);
            EXPECT_EQ(f.Boss().GetCurrentSpell(), c.spell);
            EXPECT_EQ(f.Boss().mIsTransforming, !same) << "same " << same;
            EXPECT_EQ(f.Boss().mNextElement, same ? BehaviourUnit::Flare : c.element) << "same " << same;
        }
    }
}

// Before the draw, the weight of the spell drawn last rises (by 0..25) while the player stands on a
// floor cell and falls (by 10..25) while it stands on another; nothing changes while the player is
// in the air or absent. The draw here is refused ("OneSpell" after a spell), so only the weighing
// shows.
TEST(BossSetNextSpell, ThePlayersGroundMovesTheLastSpellsWeight) {
    struct Case {
        const char* name;
        bool grounded;
        bool floor;
        bool player;
        std::vector<int> draws; // the weighing (when it happens), then the draw
        float fire;
        float others;
    };
    const Case kCases[] = {
        {"floor", true, true, true, {7, 0}, 34, 22}, // +7, balanced back to 100
        {"floor, most", true, true, true, {25, 0}, 52, 16},
        {"no floor", true, false, true, {0, 0}, 0, 33},          // -25
        {"no floor, least", true, false, true, {15, 0}, 14, 28}, // -10
        {"in the air", false, true, true, {0}, 25, 25},
        {"no player", true, true, false, {0}, 25, 25},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossTreeFixture f(LeafTree("BossAction_SetNextSpell", R"({"OneSpell": true})"));
        f.RootAs<BossAction_SetNextSpell>()->mSpellChosen = true;
        f.Boss().SetCurrentSpell(SPELL::Fire);
        f.SetGrounded(c.grounded);
        f.Contacts().tile.isFloor = c.floor;
        if (!c.player)
            f.ecs.EManager().UpdateName(f.player, "Hero");
        f.ScriptDraws(c.draws);
        EXPECT_EQ(f.Tick(), kFailure);
        EXPECT_EQ(f.ScriptedLeft(), 0u);
        EXPECT_EQ(f.Boss().SpellBin().GetItemWeight(SPELL::Fire), c.fire);
        for (SPELL other : {SPELL::Earth, SPELL::Lightning, SPELL::Powerless})
            EXPECT_EQ(f.Boss().SpellBin().GetItemWeight(other), c.others) << static_cast<int>(other);
        EXPECT_EQ(f.Boss().GetCurrentSpell(), SPELL::Fire);
        EXPECT_FALSE(f.Boss().mIsTransforming);
    }
}

// Each drawn turn acts on the move direction and loses weight (-50..-10); Init weighs the four turns
// 25 of 100 again.
TEST(BossSetMoveDirection, TurnsTheMoveDirectionByTheDrawnTurn) {
    using Dir = BossAction_SetMoveDirection::BossDirection;
    struct Case {
        int draw;
        Dir turn;
        vector2D direction;
    };
    const Case kCases[] = {
        {0, Dir::TurnLeft, {-4.0f, 3.0f}},
        {25, Dir::TurnRight, {4.0f, -3.0f}},
        {50, Dir::Reverse, {-3.0f, -4.0f}},
        {75, Dir::Keep, {3.0f, 4.0f}},
    };
    BossTreeFixture f(LeafTree("BossAction_SetMoveDirection", "{}"));
    auto* node = f.RootAs<BossAction_SetMoveDirection>();
    ASSERT_NE(node, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.turn));
        node->Init();
        f.Boss().SetMoveDirection(vector2D(3.0f, 4.0f));
        f.ScriptDraws({c.draw, 0}); // the second draw lowers by 50
        EXPECT_EQ(f.Tick(), kSuccess);
        EXPECT_EQ(f.Boss().GetMoveDirection(), c.direction);
        EXPECT_EQ(f.ScriptedLeft(), 0u);
        for (Dir d : {Dir::TurnLeft, Dir::TurnRight, Dir::Reverse, Dir::Keep})
            EXPECT_EQ(node->mDirectionBin.GetItemWeight(d), d == c.turn ? 0.0f : 33.0f) << static_cast<int>(d);
    }
    node->Init();
    for (Dir d : {Dir::TurnLeft, Dir::TurnRight, Dir::Reverse, Dir::Keep})
        EXPECT_EQ(node->mDirectionBin.GetItemWeight(d), 25.0f);
    EXPECT_EQ(node->mDirectionBin.GetMaxValue(), 100);
}

// Every spell is ready after the first tick; a spent spell is ready again once its cooldown has run:
// Fire after 4 s. A ready spell stays ready.
TEST(BossUpdateSpellCooldown, ASpentSpellIsReadyAgainAfterItsCooldown) {
    BossTreeFixture f(LeafTree("BossAction_UpdateSpellCooldown", R"({"SpellCooldown": [2, 3, 4, 5]})"));
    for (SPELL s : {SPELL::Earth, SPELL::Lightning, SPELL::Fire, SPELL::Powerless})
        ASSERT_FALSE(f.Boss().IsSpellReady(s));
    EXPECT_EQ(f.Tick(), kSuccess);
    for (SPELL s : {SPELL::Earth, SPELL::Lightning, SPELL::Fire, SPELL::Powerless})
        EXPECT_TRUE(f.Boss().IsSpellReady(s)) << static_cast<int>(s);

    f.Boss().SetSpellReady(SPELL::Fire, false);
    const int frames = f.FramesUntil([&] { return f.Boss().IsSpellReady(SPELL::Fire); }, 600);
    EXPECT_GE(frames, 240);
    EXPECT_LE(frames, 241);
    // A ready spell's timer stays at its full cooldown; Fire's is reloaded.
    EXPECT_TRUE(f.Boss().IsSpellReady(SPELL::Lightning));
    EXPECT_FLOAT_EQ(f.RootAs<BossAction_UpdateSpellCooldown>()->mTimers[1], 3.0f);
    EXPECT_FLOAT_EQ(f.RootAs<BossAction_UpdateSpellCooldown>()->mTimers[2], 4.0f);
}

// "SpellCooldown": numbers of any JSON form; entries past the fourth ignored, missing ones and
// non-numbers 0; a value that is no array leaves every cooldown 0. Read zeroes the timers.
TEST(BossUpdateSpellCooldown, ReadsFourCooldowns) {
    struct Case {
        const char* json;
        std::array<float, 4> cooldowns;
    };
    const Case kCases[] = {
        {R"({"SpellCooldown": [2, 3.5, 4, 5]})", {2.0f, 3.5f, 4.0f, 5.0f}},
        {R"({"SpellCooldown": [1, 2, 3, 4, 5, 6]})", {1.0f, 2.0f, 3.0f, 4.0f}},
        {R"({"SpellCooldown": [7]})", {7.0f, 0.0f, 0.0f, 0.0f}},
        {R"({"SpellCooldown": [1, "x", null, 4294967296]})", {1.0f, 0.0f, 0.0f, 4294967296.0f}},
        {R"({"SpellCooldown": [-1, 1e300]})", {-1.0f, 3.4028235e38f, 0.0f, 0.0f}},
        {R"({"SpellCooldown": 3})", {0.0f, 0.0f, 0.0f, 0.0f}},
        {R"({})", {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.json);
        BossAction_UpdateSpellCooldown node;
        node.mTimers.fill(9.0f);
        rapidjson::Document doc;
        doc.Parse(c.json);
        node.Read(doc);
        EXPECT_EQ(node.mCooldowns, c.cooldowns);
        EXPECT_EQ(node.mTimers, (std::array<float, 4>{}));
    }
}

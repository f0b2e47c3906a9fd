/*
 * Builds small JSON trees around one decorator or leaf at a time, ticks them frame by frame in an
 * AttackWorld and compares the player, the animation, the sounds and the clock with the expected
 * state. The player's mElement links the parts: the toggle leaf writes it, the decorator compares
 * it with its own element, and the turn-off leaf picks the next idle sheet from it.
 * mTurnOffRequested is the handshake between the last two, raised by the toggle leaf and cleared
 * by the turn-off leaf; the tests set it by hand where needed, so each leaf is tested alone.
 * Looped cases build a new world each time, so no player state carries over. Setup has to come
 * before the press, and the press before the frame that reads it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttackWorld.h"
#include "game/tree_leaves/player/Check_Player_Elements.h"
#include "core/Time.h"
#include "support/LogCapture.h"

using namespace playertree;
using Elements = BehaviourUnit::Elements;

namespace {

// ---- the element decorator ----

// A decorator over a timer leaf of one second: the timer succeeds on its first tick and runs after.
std::string CheckTree(const std::string& element) {
    // The fragment is spliced in before "branchType", so it must bring its own trailing comma; an
    // empty one still leaves valid JSON with the key absent.
    return R"({"branchType": "Check_Player_Elements", "Check_Player_Elements": {)" + element +
           R"("branchType": "Leaf_Timer", "Leaf_Timer": {"Delay": 1}}})";
}

// One row of the decorator test: the key to splice in, the element the player is in, and the
// status expected after the first and the second frame.
struct CheckCase {
    const char* name;
    std::string elementKey;
    Elements playerElement;
    BranchStatus first;
    BranchStatus second;
};

// A missing or mistyped key leaves the decorator on Powerless. The mistyped row therefore fails
// for a player in Fire, just as the row without a key does.
const CheckCase kChecks[] = {
    {"in its element the child runs", R"("Element": 1, )", BehaviourUnit::Fire, kSuccess, kRunning},
    {"in another element it fails", R"("Element": 1, )", BehaviourUnit::Earth, BranchStatus::Failure,
     BranchStatus::Failure},
    {"the Flare", R"("Element": 4, )", BehaviourUnit::Flare, kSuccess, kRunning},
    {"no element key means Powerless", "", BehaviourUnit::Powerless, kSuccess, kRunning},
    {"no element key in Fire fails", "", BehaviourUnit::Fire, BranchStatus::Failure, BranchStatus::Failure},
    {"an element of the wrong type is ignored", R"("Element": "Fire", )", BehaviourUnit::Fire, BranchStatus::Failure,
     BranchStatus::Failure},
};

} // namespace

// The decorator ticks its subtree only in its own element; in any other it fails and leaves the child
// untouched.
TEST(PlayerElementCheck, RunsItsSubtreeOnlyInItsElement) {
    for (const CheckCase& c : kChecks) {
        SCOPED_TRACE(c.name);
        AttackWorld f(CheckTree(c.elementKey));
        // Set before the first frame, because the first tick already compares it with the
        // decorator's element.
        f.Player().mElement = c.playerElement;
        f.Frame();
        EXPECT_EQ(f.Status(), c.first);
        f.Frame();
        EXPECT_EQ(f.Status(), c.second);
        // The child's own status tells a refused subtree from one that ran and failed: None means
        // it was never ticked. Otherwise the timer must show the same Running that the decorator
        // passed up.
        EXPECT_EQ(f.Root().GetChild()->mStatus, c.first == BranchStatus::Failure ? BranchStatus::None : c.second);
    }
}

// A copy keeps the element and a copy of the child.
TEST(PlayerElementCheck, ACopyKeepsItsElement) {
    // 3 is Earth, which differs from the Powerless used without a key, so a copy that lost its
    // element would be noticed.
    AttackWorld f(CheckTree(R"("Element": 3, )"));
    Branch* copy = f.Root().Clone();
    ASSERT_NE(copy, nullptr);
    // Casting to a reference throws if the copy has the wrong type, so the test fails instead of
    // reading a foreign object.
    EXPECT_EQ(dynamic_cast<Check_Player_Elements&>(*copy).mElement, BehaviourUnit::Earth);
    ASSERT_NE(copy->GetChild(), nullptr);
    EXPECT_EQ(copy->GetChild()->GetName(), "Leaf_Timer");
    // The clone belongs to the test, not to the world's tree, so it is shut down and deleted here.
    copy->Shutdown();
    delete copy;
}

// ---- switching elements ----

namespace {

const std::string kToggle = LeafTree("Action_Toggle_Elements", "{}");

// One press of one button: setup prepares a new world, then element and turnOff are what the
// player must hold one frame later.
struct ToggleCase {
    const char* name;
    Script setup;
    Act button;
    Elements element;
    bool turnOff;
    // The one sound posted ("" for none).
    const char* sound;
};

void Unlock(PlayerTreeFixture& f, std::initializer_list<Elements> elements) {
    for (Elements e : elements)
        f.Player().SetElementUnlocked(e, true);
}

// PoolCurr() returns a reference, so this writes the current mana directly.
void Mana(PlayerTreeFixture& f, float value) { f.Get<ManaPool>().PoolCurr() = value; }

// Rows that leave mElement alone start in Powerless, and rows that unlock nothing start with the
// elements locked.
const ToggleCase kToggles[] = {
    {"Powerless to an unlocked Fire", [](auto& f) { Unlock(f, {BehaviourUnit::Fire}); }, Act::FireElement,
     BehaviourUnit::Fire, false, "PLAY_TRANSFORM_FIRE"},
    {"a locked element does nothing", [](auto&) {}, Act::FireElement, BehaviourUnit::Powerless, false, ""},
    {"the current element's button goes back to Powerless",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Fire});
         // Assigned directly rather than reached by a press, so no transform sound is posted
         // before the press being counted.
         f.Player().mElement = BehaviourUnit::Fire;
     },
     Act::FireElement, BehaviourUnit::Powerless, false, "PLAY_PLAYER_POWERLESS_SWITCH"},
    {"Fire to Lightning",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Fire, BehaviourUnit::Lightning});
         f.Player().mElement = BehaviourUnit::Fire;
     },
     Act::LightningElement, BehaviourUnit::Lightning, false, "PLAY_TRANSFORM_LIGHTNING"},
    {"to Earth", [](auto& f) { Unlock(f, {BehaviourUnit::Earth}); }, Act::EarthElement, BehaviourUnit::Earth, false,
     "PLAY_TRANSFORM_EARTH"},
    {"Fire out of the Flare is silent and asks for the Flare's end",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Fire, BehaviourUnit::Flare});
         f.Player().mElement = BehaviourUnit::Flare;
     },
     Act::FireElement, BehaviourUnit::Fire, true, ""},
    {"the Flare's own button ends it",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Flare});
         f.Player().mElement = BehaviourUnit::Flare;
     },
     Act::FlareElement, BehaviourUnit::Powerless, true, "PLAY_PLAYER_POWERLESS_SWITCH"},
    {"exactly a quarter of the mana does not enter the Flare",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Flare});
         // The limit is strict: with 25 as exactly a quarter (a pool of 100) the Flare is refused,
         // while 26 in the next row lets it start.
         Mana(f, 25.0f);
     },
     Act::FlareElement, BehaviourUnit::Powerless, false, ""},
    {"more than a quarter enters it",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Flare});
         Mana(f, 26.0f);
     },
     Act::FlareElement, BehaviourUnit::Flare, false, "PLAY_TRANSFORM_FLARE"},
    {"a locked Flare does nothing", [](auto& f) { Mana(f, 90.0f); }, Act::FlareElement, BehaviourUnit::Powerless, false,
     ""},
    {"buttons are ignored while the Flare's end is pending",
     [](auto& f) {
         // Lightning is unlocked on purpose, so the pending request is the only thing that can
         // stop the switch.
         Unlock(f, {BehaviourUnit::Fire, BehaviourUnit::Lightning});
         f.Player().mElement = BehaviourUnit::Fire;
         f.Player().mTurnOffRequested = true;
     },
     Act::LightningElement, BehaviourUnit::Fire, true, ""},
    {"buttons are ignored while a Flare attack runs",
     [](auto& f) {
         Unlock(f, {BehaviourUnit::Fire, BehaviourUnit::Flare});
         f.Player().mElement = BehaviourUnit::Flare;
         // A running wind-up on the Flare sheet stands for the attack. Fire is unlocked, so only
         // this cycle blocks the button, and turnOff stays false because the press is dropped, not
         // stored.
         f.Anim().Play("Attack_Windup", true, "Flare");
     },
     Act::FireElement, BehaviourUnit::Flare, false, ""},
};

// Each of these is counted in every case, so a wrong or extra sound fails as well as a missing
// one. A new switch sound has to be added here to be covered.
const char* const kSwitchSounds[] = {"PLAY_TRANSFORM_FIRE", "PLAY_TRANSFORM_LIGHTNING", "PLAY_TRANSFORM_EARTH",
                                     "PLAY_TRANSFORM_FLARE", "PLAY_PLAYER_POWERLESS_SWITCH"};

} // namespace

TEST(PlayerToggleElements, EachButtonSwitchesAsTheRulesSay) {
    for (const ToggleCase& c : kToggles) {
        SCOPED_TRACE(c.name);
        AttackWorld f(kToggle);
        c.setup(f);
        // Read after setup, which may have changed the pool.
        const float mana = f.Get<ManaPool>().PoolCurr();
        f.Press(c.button);
        f.Frame();
        EXPECT_EQ(f.Player().mElement, c.element);
        EXPECT_EQ(f.Player().mTurnOffRequested, c.turnOff);
        // The leaf succeeds even when the press changes nothing.
        EXPECT_EQ(f.Status(), kSuccess);
        for (const char* sound : kSwitchSounds)
            EXPECT_EQ(f.Posted(sound), std::string(sound) == c.sound ? 1u : 0u) << sound;
        EXPECT_FLOAT_EQ(f.Get<ManaPool>().PoolCurr(), mana) << "switching costs no mana";
    }
}

// Pressing both stick buttons together is the Flare button.
TEST(PlayerToggleElements, BothStickButtonsAreTheFlareButton) {
    AttackWorld f(kToggle);
    f.Stick(0.0f);
    Unlock(f, {BehaviourUnit::Flare});
    Mana(f, 60.0f);
    // A reference into the input backend, so the writes below are what the next frame reads.
    auto& pad = f.input.backend.joysticks[0].state;
    pad.buttons[9] = 1;
    f.Frame();
    EXPECT_EQ(f.Player().mElement, BehaviourUnit::Powerless) << "one stick button alone";
    // Button 9 is still down, so the two presses need not fall on the same frame.
    pad.buttons[10] = 1;
    f.Frame();
    EXPECT_EQ(f.Player().mElement, BehaviourUnit::Flare) << "the other pressed while the first is held";
}

// Entering the Flare: "PickUp" on the Flare sheet over two seconds, the transformation effects (the
// explosion's wave of half a second, the shaker's half-second shake, both riding on the player, the
// screen effect living two more seconds in real time), the clock slowed and held, the wisp hidden.
TEST(PlayerToggleElements, EnteringTheFlareSlowsTheClockAndSpawnsItsEffects) {
    AttackWorld f(kToggle);
    const unsigned wisp = f.Wisp(0.0f, 40.0f);
    Unlock(f, {BehaviourUnit::Flare});
    Mana(f, 80.0f);
    f.Press(Act::FlareElement);
    f.Frame();
    // Stops here if the switch failed, since all the checks below depend on it.
    ASSERT_EQ(f.Player().mElement, BehaviourUnit::Flare);
    EXPECT_EQ(f.Playing(), "PickUp");
    EXPECT_EQ(f.Anim().CurrentSheet(), "Flare");
    EXPECT_FLOAT_EQ(f.Anim().FindAnimationCycle("PickUp", "Flare")->duration, 0.5f) << "4 frames in 2 s";
    EXPECT_TRUE(f.On<Sprite>(wisp)->Hide());

    const auto screens = f.Named("VFX_TransformScreen");
    const auto explosions = f.Named("TransformExplosion");
    const auto shakers = f.Named("ScreenShaker2");
    // These size checks must be ASSERTs, because the code below indexes element 0.
    ASSERT_EQ(screens.size(), 1u);
    ASSERT_EQ(explosions.size(), 1u);
    ASSERT_EQ(shakers.size(), 1u);
    EXPECT_FLOAT_EQ(f.On<BehaviourRadialForce>(explosions[0])->Time(), 0.5f);
    EXPECT_FLOAT_EQ(f.On<BehaviourScreenShake>(shakers[0])->Duration(), 0.5f);
    EXPECT_EQ(f.On<BehaviourRideAlong>(explosions[0])->Driver(), f.player);
    EXPECT_EQ(f.On<BehaviourRideAlong>(screens[0])->Driver(), f.player);
    EXPECT_FLOAT_EQ(f.On<BehaviourRideAlong>(screens[0])->TimeLeft(), 2.0f);

    // The slow-down: a ramp of a quarter second towards 0.3, held there.
    EXPECT_TRUE(Time::Slowed());
    EXPECT_TRUE(Time::HoldSlowdown());
    f.Frame();
    // One frame lowers the scale by (1/60) / 0.25, about 0.067, to roughly 0.933.
    EXPECT_NEAR(Time::TimeScale(), 1.0f - (1.0f / 60.0f) / 0.25f, 1e-4f);
    f.Frames(30);
    const float held = Time::TimeScale();
    // The ramp moves in whole steps and may pass 0.3 by less than one of them: at a steady 0.067 a
    // frame, ten steps give 0.333 and eleven give 0.267. Hence a range, not an exact value.
    EXPECT_LE(held, 0.3f);
    EXPECT_GT(held, 0.2f);
    f.Frames(30);
    // Another half second must not move the scale, neither back to 1 nor further down.
    EXPECT_FLOAT_EQ(Time::TimeScale(), held);
}

// Without a mana pool the Flare cannot be entered: one line, nothing changes.
TEST(PlayerToggleElements, WithoutManaTheFlareDoesNotStart) {
    AttackWorld f(kToggle);
    Unlock(f, {BehaviourUnit::Flare});
    f.ecs.RemoveComponentFrommanager(f.player, "ManaPool");
    // Capturing starts after the setup, so only lines logged by the two presses are counted.
    qwtest::LogCapture logCapture;
    f.Press(Act::FlareElement);
    f.Frame();
    f.Press(Act::FlareElement);
    f.Frame();
    const std::string out = logCapture.Take();
    EXPECT_EQ(f.Player().mElement, BehaviourUnit::Powerless);
    EXPECT_FALSE(Time::Slowed());
    EXPECT_NE(out.find("has no ManaPool"), std::string::npos) << out;
    // First and last match being the same means a single line despite two presses. Both would also
    // be equal with no match, which the check above rules out.
    EXPECT_EQ(out.find("has no ManaPool"), out.rfind("has no ManaPool")) << out;
}

// ---- the end of the Flare ----

namespace {

const std::string kTurnOff = LeafTree("Action_Player_TurnOffRF", "{}");

} // namespace

// On a turn-off request the end animation plays for one second with the player standing and the held
// slow-down let go; then the idle cycle of the element the player is in, its transform sound, and the
// request is cleared.
TEST(PlayerTurnOff, TheEndAnimationPlaysThenTheNewElementsIdle) {
    struct Case {
        Elements element;
        const char* sheet;
        const char* sound;
    } const cases[] = {{BehaviourUnit::Fire, "Fire", "PLAY_TRANSFORM_FIRE"},
                       {BehaviourUnit::Lightning, "Lightning", "PLAY_TRANSFORM_LIGHTNING"},
                       {BehaviourUnit::Earth, "Earth", "PLAY_TRANSFORM_EARTH"},
                       {BehaviourUnit::Powerless, "Powerless", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        AttackWorld f(kTurnOff);
        f.Frame();
        EXPECT_EQ(f.Status(), kSuccess) << "nothing asked";
        EXPECT_EQ(f.Playing(), "Idle");

        // Puts a held slow-down in place, so that the later check on HoldSlowdown() proves the
        // leaf released it.
        Time::SlowDown(0.3f, 0.5f, true);
        f.Player().mElement = c.element;
        f.Player().mTurnOffRequested = true;
        f.Velocity().x = 120.0f;
        f.Frame();
        EXPECT_EQ(f.Playing(), "TurnOffRF");
        EXPECT_EQ(f.Anim().CurrentSheet(), "Powerless");
        // The duration is per frame of the cycle: one second at 0.25 s makes four frames.
        EXPECT_FLOAT_EQ(f.Anim().FindAnimationCycle("TurnOffRF", "Powerless")->duration, 0.25f);
        EXPECT_FALSE(Time::HoldSlowdown());
        EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
        EXPECT_EQ(f.Status(), kRunning);
        // Starts at 1 because the frame that began the animation has already run.
        int frames = 1;
        // The cap of 300 keeps a leaf that never finishes from hanging the test.
        while (f.Status() == kRunning && frames < 300) {
            f.Frame();
            ++frames;
        }
        EXPECT_GE(frames, 60) << "one second at least";
        EXPECT_EQ(f.Playing(), "Idle");
        EXPECT_EQ(f.Anim().CurrentSheet(), c.sheet);
        EXPECT_FALSE(f.Player().mTurnOffRequested);
        if (*c.sound != '\0') {
            EXPECT_EQ(f.Posted(c.sound), 1u);
        }
    }
}

// A key of an element whose rune is not taken does not switch, and the player notes it for the HUD;
// a key that switches notes nothing.
TEST(PlayerToggleElements, ALockedElementsKeyIsNoted) {
    struct Case {
        Act button;
        std::vector<BehaviourUnit::Elements> unlocked;
        // Powerless here means that nothing was noted.
        BehaviourUnit::Elements noted;
    };
    // Two rows unlock a different element than the one pressed, showing that only the pressed
    // button's own element counts.
    const Case cases[] = {
        {Act::EarthElement, {}, BehaviourUnit::Earth},
        {Act::FlareElement, {BehaviourUnit::Fire}, BehaviourUnit::Flare},
        {Act::FireElement, {}, BehaviourUnit::Fire},
        {Act::LightningElement, {BehaviourUnit::Earth}, BehaviourUnit::Lightning},
        {Act::EarthElement, {BehaviourUnit::Earth}, BehaviourUnit::Powerless},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        AttackWorld f(kToggle);
        for (BehaviourUnit::Elements element : c.unlocked)
            f.Player().SetElementUnlocked(element, true);
        // Checked before the press, so the later value can only come from it.
        EXPECT_EQ(f.Player().LockedElementNoted(), BehaviourUnit::Powerless);
        f.Press(c.button);
        f.Frame();
        EXPECT_EQ(f.Player().LockedElementNoted(), c.noted);
    }
}

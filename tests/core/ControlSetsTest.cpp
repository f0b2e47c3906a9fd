/*
 * Checks how an action query such as Input::ControlBindPressed gets its answer. The controls
 * manager holds three named sets of bindings and its update picks the keyboard or the gamepad set
 * from the connected pad and the use-controller value; the query then asks the device of each
 * binding. While a cut-scene plays, its forced actions are handed to the controls manager and
 * replace the real devices. Tests script the device state, run frames with Step and then query.
 * Pad queries change latches shared by the whole program, so the order of the queries matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ScriptedInputBackend.h"
#include "core/Input.h"
#include "core/QWControllerInput.h"
#include "core/QWControlsManager.h"
#include "core/QWEngine.h"
#include "game/QWCutsceneManager.h"
#include "support/EngineHarness.h"

namespace {

using M = QWControlsManager;
using Cut = QWCutsceneManager;

// Key codes of the keyboard set: 32 is bound to Jump and 82 to FlareElement in the table of
// bindings below.
constexpr int kSpace = 32;
constexpr int kR = 82;

// The controls manager registered with scripted input; the cut-scene manager is there but not
// registered.
class ControlSetsAlone : public ::testing::Test, public qwtest::InputFixtureBase {
protected:
    void SetUp() override { controls.Init(); }

    // One frame with the control sets picked, then the cut-scene manager updated while it is
    // registered, after the other modules, as in the engine's order.
    void Step(const std::function<void()>& poll = {}) {
        Frame(poll);
        controls.Update();
        // Compared by address, so the unregistered cut-scene manager of this fixture is not
        // updated, while the derived fixture gets its update from the same Step.
        if (QWEngine::Instance().Get<Cut>() == &cutscenes)
            cutscenes.Update();
    }
    // Device of the first Jump binding: tells the keyboard set (0) from the gamepad set (2).
    int JumpDevice() { return controls.GetActionControls(M::Jump).at(0).device; }

    Cut cutscenes; // outlives the harness
    qwtest::EngineHarness engine{qwtest::Modules<M>()};
    // Initialised from the harness, so it has to stay declared after it.
    M& controls = engine.Get<M>();
};

// The same with the cut-scene manager registered.
class ControlSetsTest : public ControlSetsAlone {
protected:
    // The base SetUp is called by hand because this override replaces it, and without its Init the
    // controls manager would hold no sets.
    void SetUp() override {
        engine.Add(cutscenes);
        ControlSetsAlone::SetUp();
    }
};

TEST_F(ControlSetsTest, TheThreeSetsHoldTheirBindings) {
    struct Row {
        M::InputAction action;
        std::vector<std::pair<int, int>> keyboard, gamepad; // (code, device)
    };
    // Device 0 is the keyboard, 1 the mouse, 2 a pad button and 3 a pad trigger. Dash is therefore
    // mouse button 1 or pad buttons 5 and 4. The comparison includes the order of the bindings,
    // which decides who is asked first.
    const std::vector<Row> rows = {
        {M::Dash, {{1, 1}}, {{5, 2}, {4, 2}}},  {M::Attack, {{0, 1}}, {{4, 3}, {5, 3}}},
        {M::MoveLeft, {{65, 0}}, {{14, 2}}},    {M::MoveRight, {{68, 0}}, {{12, 2}}},
        {M::Jump, {{32, 0}}, {{0, 2}}},         {M::FireElement, {{81, 0}}, {{2, 2}}},
        {M::EarthElement, {{87, 0}}, {{3, 2}}}, {M::LightningElement, {{69, 0}}, {{1, 2}}},
        {M::FlareElement, {{82, 0}}, {}},
    };
    // Leaves the named set current, so each lookup has to name its set again. The bindings are
    // reduced to pairs so that they compare directly with the table.
    auto bindings = [&](std::string_view set, M::InputAction action) {
        controls.SwitchCurrentControlSet(set);
        std::vector<std::pair<int, int>> out;
        for (const auto& b : controls.GetActionControls(action))
            out.emplace_back(b.code, b.device);
        return out;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("action " + std::to_string(r.action));
        EXPECT_EQ(bindings("TestControls", r.action), r.keyboard);
        EXPECT_EQ(bindings("TestControlsMultiBind", r.action), r.keyboard);
        EXPECT_EQ(bindings("ControllerControls", r.action), r.gamepad);
    }
}

TEST_F(ControlSetsTest, ActiveSetFollowsThePadAndUseController) {
    struct Case {
        const char* name;
        bool pad;
        float useController;
        int jumpDevice;
    };
    // A value other than zero switches the controller on, negative ones too, so -2.5 gives the
    // gamepad set. NaN is the special case: it differs from zero in a C++ comparison, yet it has
    // to count as off.
    const std::vector<Case> cases = {
        {"no pad", false, 1.0f, 0},
        {"pad", true, 1.0f, 2},
        {"pad, controller off", true, 0.0f, 0},
        {"pad, negative value", true, -2.5f, 2},
        {"pad, NaN counts as off", true, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pad state is static and would carry the slot found by the previous case into this
        // one.
        QWControllerInput::ResetForTests();
        backend.joysticks = {};
        if (c.pad)
            backend.Plug(0);
        controls.SetUseController(c.useController);
        // A new pad needs two steps: the first finds its slot and the second reports it as
        // connected, which is what the choice of the set depends on.
        Step();
        Step();
        EXPECT_EQ(JumpDevice(), c.jumpDevice);
    }
    // Unplugging switches back at the next update.
    backend.joysticks = {};
    controls.SetUseController(1.0f);
    Step();
    EXPECT_EQ(JumpDevice(), 0);
}

TEST_F(ControlSetsTest, InitMakesTheMultiBindSetCurrentAndUnknownNamesChangeNothing) {
    // A separate manager, because the one in the fixture has already been through Init and has its
    // sets.
    M fresh;
    EXPECT_TRUE(fresh.GetUseController());
    EXPECT_TRUE(fresh.GetActionControls(M::Jump).empty()) << "no sets before Init";
    fresh.Init();
    // The gamepad set becomes current here, and the two names after it must not change that. The
    // last differs just in case, so set names are matched exactly.
    fresh.SwitchCurrentControlSet("ControllerControls");
    fresh.SwitchCurrentControlSet("NoSuchSet");
    fresh.SwitchCurrentControlSet("controllercontrols");
    EXPECT_EQ(fresh.GetActionControls(M::Jump).at(0).device, 2);
    // A second Init goes back to the multi-bind set, where Jump is a key (device 0) again.
    fresh.Init();
    EXPECT_EQ(fresh.GetActionControls(M::Jump).at(0).device, 0);
}

TEST_F(ControlSetsTest, JumpOnTheKeyboardSetIsTheSpaceBarOnly) {
    auto& pad = backend.Plug(0);
    controls.SetUseController(0.0f);
    Step();
    Step();
    // Pad button 0 is Jump in the gamepad set, so an answer here would mean that the wrong set is
    // current.
    Step([&] { pad.state.buttons[0] = 1; });
    EXPECT_FALSE(Input::ControlBindPressed(M::Jump));
    Step([&] { backend.keys.insert(kSpace); });
    EXPECT_TRUE(Input::ControlBindPressed(M::Jump));
    // Pressed and held exclude each other: the frame of the press reports pressed, and held starts
    // with the next frame if the key is still down.
    EXPECT_FALSE(Input::ControlBindDown(M::Jump));
    Step();
    EXPECT_FALSE(Input::ControlBindPressed(M::Jump));
    EXPECT_TRUE(Input::ControlBindDown(M::Jump));
    Step([&] { backend.keys.erase(kSpace); });
    EXPECT_TRUE(Input::ControlBindReleased(M::Jump));
}

TEST_F(ControlSetsTest, MouseBindingsUseTheMouseRecordAndHoldThreshold) {
    // Attack is mouse button 0 in the keyboard set and goes through the same steps as a key:
    // pressed in the first frame, held from the second, released in the frame it goes up.
    Step([&] { backend.buttons.insert(0); });
    EXPECT_TRUE(Input::ControlBindPressed(M::Attack));
    EXPECT_FALSE(Input::ControlBindDown(M::Attack));
    Step();
    EXPECT_FALSE(Input::ControlBindPressed(M::Attack));
    EXPECT_TRUE(Input::ControlBindDown(M::Attack));
    Step([&] { backend.buttons.erase(0); });
    EXPECT_TRUE(Input::ControlBindReleased(M::Attack));
    EXPECT_FALSE(Input::ControlBindDown(M::Attack));
}

TEST_F(ControlSetsTest, OnThePadEitherTriggerAttacksAndEitherBumperDashes) {
    auto& pad = backend.Plug(0);
    Step();
    Step();
    ASSERT_EQ(JumpDevice(), 2);
    // Pad queries read the device at the moment they are asked, so no Step is needed between the
    // values. At 0.99 the trigger already counts as let go. The held query must leave its latch
    // set there, or the released query after it would have nothing to report.
    for (int trigger : {4, 5}) {
        SCOPED_TRACE("trigger " + std::to_string(trigger));
        pad.state.axes[trigger] = 1.0f;
        EXPECT_TRUE(Input::ControlBindDown(M::Attack));
        pad.state.axes[trigger] = 0.99f;
        EXPECT_FALSE(Input::ControlBindDown(M::Attack));
        EXPECT_TRUE(Input::ControlBindReleased(M::Attack));
        // Back to the resting value, so that this trigger can't answer for the other one in the
        // next round.
        pad.state.axes[trigger] = -1.0f;
        EXPECT_FALSE(Input::ControlBindDown(M::Attack));
    }
    for (int bumper : {4, 5}) {
        SCOPED_TRACE("bumper " + std::to_string(bumper));
        pad.state.buttons[bumper] = 1;
        // The first query latches the button, so a second one is false even in the same frame.
        EXPECT_TRUE(Input::ControlBindPressed(M::Dash));
        EXPECT_FALSE(Input::ControlBindPressed(M::Dash));
        pad.state.buttons[bumper] = 0;
        EXPECT_FALSE(Input::ControlBindPressed(M::Dash));
    }
    // Both bumpers: the right one answers first and the left one is not asked.
    QWControllerInput::keyStates.reset();
    pad.state.buttons[4] = pad.state.buttons[5] = 1;
    EXPECT_TRUE(Input::ControlBindPressed(M::Dash));
    // A query that finds a button down sets its latch. Bit 4 still being clear shows that the
    // search ended at button 5, the first binding of Dash.
    EXPECT_TRUE(QWControllerInput::keyStates[5]);
    EXPECT_FALSE(QWControllerInput::keyStates[4]);
}

TEST_F(ControlSetsTest, FlareHasNoPadBindingAndNeverAnswersOnThePad) {
    backend.Plug(0);
    Step();
    Step();
    EXPECT_TRUE(controls.GetActionControls(M::FlareElement).empty());
    // R is the keyboard binding of this action. It is held for two frames and then let go, so a
    // query that fell back to the keyboard would be noticed.
    Step([&] { backend.keys.insert(kR); });
    Step();
    EXPECT_FALSE(Input::ControlBindPressed(M::FlareElement));
    EXPECT_FALSE(Input::ControlBindDown(M::FlareElement));
    Step([&] { backend.keys.erase(kR); });
    EXPECT_FALSE(Input::ControlBindReleased(M::FlareElement));
}

TEST_F(ControlSetsTest, CutsceneNamesThatMeanNoCutscene) {
    // The empty string, a single space and "None" stand for no cut-scene. The match is exact:
    // "none" and two spaces are ordinary names and do start one.
    const std::vector<std::pair<std::string, bool>> cases = {{"", false},    {" ", false}, {"None", false},
                                                             {"none", true}, {"  ", true}, {"BossPity", true}};
    for (const auto& [name, active] : cases) {
        // Added first, because activating a name the manager doesn't know starts nothing.
        cutscenes.AddCutscene(name);
        cutscenes.ActivateCutscene(name);
        EXPECT_EQ(cutscenes.CutsceneActive(), active) << "'" << name << "'";
    }
}

// An action holds one forcing at a time. A second type is dropped and not queued: after Down,
// forcing Pressed changes nothing, and releasing Pressed doesn't lift Down. Once Down is released,
// a new type is accepted.
TEST_F(ControlSetsTest, FirstForcingWinsUntilReleasedWithItsType) {
    cutscenes.ForceAction(M::MoveRight, Cut::Down);
    cutscenes.ForceAction(M::MoveRight, Cut::Pressed);
    EXPECT_TRUE(cutscenes.ActionIsForced(M::MoveRight, Cut::Down));
    EXPECT_FALSE(cutscenes.ActionIsForced(M::MoveRight, Cut::Pressed));
    EXPECT_FALSE(cutscenes.ActionIsForced(M::MoveLeft, Cut::Down));
    cutscenes.ReleaseAction(M::MoveRight, Cut::Pressed);
    EXPECT_TRUE(cutscenes.ActionIsForced(M::MoveRight, Cut::Down));
    cutscenes.ReleaseAction(M::MoveRight, Cut::Down);
    EXPECT_FALSE(cutscenes.ActionIsForced(M::MoveRight, Cut::Down));
    cutscenes.ForceAction(M::MoveRight, Cut::Released);
    EXPECT_TRUE(cutscenes.ActionIsForced(M::MoveRight, Cut::Released));
}

// During a cut-scene the control queries answer from the forced actions alone.
TEST_F(ControlSetsTest, ACutsceneForcesActionsAndHidesTheRealControls) {
    // Space is held for two frames so that Jump is really down, which gives the cut-scene
    // something to hide.
    Step([&] { backend.keys.insert(kSpace); });
    Step();
    ASSERT_TRUE(Input::ControlBindDown(M::Jump));

    cutscenes.ActivateCutscene("TestIt");
    cutscenes.ForceAction(M::MoveRight, Cut::Down);
    cutscenes.ForceAction(M::Jump, Cut::Pressed);
    cutscenes.ForceAction(M::Attack, Cut::Released);
    struct Row {
        M::InputAction action;
        bool pressed, down, released;
    };
    // A forced action answers for its own type and no other. Jump is forced as Pressed, so its
    // held query is false although the key is down.
    const std::vector<Row> rows = {
        {M::MoveRight, false, true, false},
        {M::Jump, true, false, false},
        {M::Attack, false, false, true},
        {M::MoveLeft, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("action " + std::to_string(r.action));
        EXPECT_EQ(Input::ControlBindPressed(r.action), r.pressed);
        EXPECT_EQ(Input::ControlBindDown(r.action), r.down);
        EXPECT_EQ(Input::ControlBindReleased(r.action), r.released);
    }

    // Forced actions have no effect once no cut-scene runs.
    cutscenes.FinishCutscene();
    // The forcing was not released, but it counts just during a scene. Jump is held again at once
    // because the key was never let go.
    EXPECT_FALSE(Input::ControlBindDown(M::MoveRight));
    EXPECT_TRUE(Input::ControlBindDown(M::Jump));
}

// The controls hold the forcing from the moment a scene starts until it ends; a name the manager
// does not know starts nothing.
TEST_F(ControlSetsTest, TheControlsHoldTheForcingWhileACutscenePlays) {
    Step([&] { backend.keys.insert(kSpace); });
    Step();
    cutscenes.ForceAction(M::MoveRight, Cut::Down);
    // True when both effects show together: the held space bar is hidden and the forced move is
    // reported. It works only while space stays down.
    auto forcedNow = [&] { return !Input::ControlBindDown(M::Jump) && Input::ControlBindDown(M::MoveRight); };
    ASSERT_FALSE(forcedNow());
    EXPECT_FALSE(controls.ControlsForced());

    cutscenes.ActivateCutscene("Unknown");
    Step();
    EXPECT_FALSE(controls.ControlsForced());
    EXPECT_FALSE(forcedNow());

    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const std::vector<Ending> endings = {
        {"DeactivateCutscene", [&] { cutscenes.DeactivateCutscene(); }},
        {"FinishCutscene", [&] { cutscenes.FinishCutscene(); }},
        {"Reset", [&] { cutscenes.Reset(0); }},
        {"Unload", [&] { cutscenes.Unload(); }},
        {"Shutdown", [&] { cutscenes.Shutdown(); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        // Forced again for each ending, so that a case doesn't depend on whether the ending before
        // it kept the forcing. If it did, the repeat changes nothing.
        cutscenes.ForceAction(M::MoveRight, Cut::Down);
        cutscenes.ActivateCutscene("ViewHighGround");
        EXPECT_TRUE(controls.ControlsForced());
        EXPECT_TRUE(forcedNow());
        Step();
        // The update within the step must not drop the forcing while the scene still plays.
        EXPECT_TRUE(forcedNow());
        e.end();
        EXPECT_FALSE(controls.ControlsForced());
        EXPECT_FALSE(forcedNow());
        // Deactivating once more after the scene has ended, followed by a frame, must not bring
        // the forcing back.
        cutscenes.DeactivateCutscene();
        Step();
        EXPECT_FALSE(forcedNow());
    }
}

// The manager hands its forcing over when a scene starts, when the forcing changes during it, and
// when it ends: its update sends nothing, and the queries never ask it.
TEST_F(ControlSetsTest, TheForcingIsHandedOverOnlyWhenItChanges) {
    Step([&] { backend.keys.insert(kSpace); });
    Step();
    cutscenes.ActivateCutscene("TestIt");
    // Even a scene without forced actions takes the controls away: the held space bar no longer
    // answers.
    EXPECT_FALSE(Input::ControlBindDown(M::Jump));
    EXPECT_FALSE(Input::ControlBindDown(M::MoveRight));

    // A forcing added or released while the scene plays counts at once.
    cutscenes.ForceAction(M::MoveRight, Cut::Down);
    EXPECT_TRUE(Input::ControlBindDown(M::MoveRight));
    cutscenes.ReleaseAction(M::MoveRight, Cut::Down);
    EXPECT_FALSE(Input::ControlBindDown(M::MoveRight));
    cutscenes.ForceAction(M::MoveRight, Cut::Down);

    // Taken back by someone else, the forcing is not sent again by the frames that follow.
    controls.ReleaseControls();
    Step();
    Step();
    EXPECT_FALSE(controls.ControlsForced());
    EXPECT_TRUE(Input::ControlBindDown(M::Jump));
    EXPECT_FALSE(Input::ControlBindDown(M::MoveRight));
    cutscenes.DeactivateCutscene();
}

// A cut-scene manager that is not registered forces nothing.
TEST_F(ControlSetsAlone, WithoutACutsceneModuleNoCutsceneIsActive) {
    cutscenes.ActivateCutscene("TestIt");
    // Forced as Down on purpose: in its first frame a real key is pressed and not yet held, so the
    // two answers below tell the keyboard from the forcing.
    cutscenes.ForceAction(M::Jump, Cut::Down);
    Step([&] { backend.keys.insert(kSpace); });
    EXPECT_TRUE(Input::ControlBindPressed(M::Jump));
    EXPECT_FALSE(Input::ControlBindDown(M::Jump));
}

} // namespace

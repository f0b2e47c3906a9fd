/*
 * Checks how the static pad reader finds a gamepad and turns its raw state into pressed, held and
 * released answers. Update searches the slots, keeps the one it found and notices when it goes
 * away; a disconnect event clears the slot as well. The queries read the device when asked and
 * compare it with one latch for each button and trigger, which they also change. An answer
 * therefore depends on the queries before it, and the tests fix that order and clear the static
 * state between cases.
 */
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "ScriptedInputBackend.h"
#include "core/QWControllerInput.h"

namespace {

using CI = QWControllerInput;

class ControllerInputTest : public ::testing::Test, public qwtest::InputFixtureBase {};

TEST_F(ControllerInputTest, DiscoveryPicksASlotThenReportsConnectedOneUpdateLater) {
    struct Pad {
        int slot;
        const char* name;
        bool mapped;
    };
    struct Case {
        const char* name;
        std::vector<Pad> pads;
        int expected;
    };
    // An XInput name beats a lower slot: mapped pads in slots 0 and 3 give 3 when the latter has
    // that name. Without one the lowest mapped slot wins, so slots 1 and 4 give 1. The value -1
    // means that no pad was found.
    const std::vector<Case> cases = {
        {"XInput pad", {{2, "XInput Gamepad (GLFW)", true}}, 2},
        {"XInput preferred over an earlier pad", {{0, "PS4 Controller", true}, {3, "XInput Gamepad", true}}, 3},
        {"any mapped pad accepted", {{1, "Xbox Controller", true}, {4, "PS4 Controller", true}}, 1},
        {"joystick without a mapping ignored", {{0, "Flight stick", false}, {5, "Xbox Controller", true}}, 5},
        {"only slots 0 to 14 searched", {{15, "XInput Gamepad", true}}, -1},
        {"nothing plugged in", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot is static, and a pad that is still connected stops the search, so each case has
        // to start from a reset.
        CI::ResetForTests();
        backend.joysticks = {};
        for (const Pad& p : c.pads)
            backend.Plug(p.slot, p.name, p.mapped);
        CI::Update();
        EXPECT_EQ(CI::mJoystickID, c.expected);
        // The first update just records the slot. Connected follows with the second, so code that
        // waits for a pad sees it one update late.
        EXPECT_FALSE(CI::GamepadConnected());
        CI::Update();
        EXPECT_EQ(CI::mJoystickID, c.expected);
        EXPECT_EQ(CI::GamepadConnected(), c.expected != -1);
    }
}

TEST_F(ControllerInputTest, UnplugAndDisconnectEventLeadToASearchAgain) {
    ConnectPad(1);
    ASSERT_TRUE(CI::GamepadConnected());

    // A pad that vanishes without an event is noticed by the next update, which clears the slot
    // and the connection together.
    backend.joysticks[1].present = false;
    CI::Update();
    EXPECT_FALSE(CI::GamepadConnected());
    EXPECT_EQ(CI::mJoystickID, -1);

    backend.Plug(1);
    CI::Update();
    CI::Update();
    ASSERT_TRUE(CI::GamepadConnected());
    // The callback was handed to the backend earlier. The test calls it directly, the way GLFW
    // does when a joystick comes or goes.
    ASSERT_NE(backend.callback, nullptr);
    backend.callback(0, GLFW_DISCONNECTED); // another slot: ignored
    EXPECT_EQ(CI::mJoystickID, 1);
    backend.callback(1, GLFW_DISCONNECTED);
    // The event clears the slot at once, before any update runs.
    EXPECT_EQ(CI::mJoystickID, -1);
    backend.joysticks[1].present = false;
    CI::Update();
    EXPECT_FALSE(CI::GamepadConnected());
}

TEST_F(ControllerInputTest, ASecondPadIsIgnoredWhileTheFirstStaysConnected) {
    ConnectPad(3);
    // Slot 0 comes before slot 3 in a search, so keeping 3 shows that no search runs while a pad
    // is connected.
    backend.Plug(0);
    for (int i = 0; i < 3; ++i)
        CI::Update();
    EXPECT_EQ(CI::mJoystickID, 3);
    EXPECT_TRUE(CI::GamepadConnected());
}

TEST_F(ControllerInputTest, WithoutAPadEveryQueryIsFalseAndTheDeviceIsNotRead) {
    // The button is down in a slot that is not present, so a query that skipped the check for a
    // connection would find it pressed.
    backend.Plug(0).state.buttons[0] = 1;
    backend.joysticks[0].present = false;
    Frame();
    // Counted after the frame, so that the comparison at the end covers the queries alone.
    const int reads = backend.gamepadReads;
    for (int i : {0, 4, 5}) {
        EXPECT_FALSE(CI::ButtonPressed(i));
        EXPECT_FALSE(CI::ButtonDown(i));
        EXPECT_FALSE(CI::ButtonReleased(i));
        EXPECT_FALSE(CI::TriggerPressed(i));
        EXPECT_FALSE(CI::TriggerDown(i));
        EXPECT_FALSE(CI::TriggerReleased(i));
        EXPECT_EQ(CI::AxisValue(i), 0.0f);
    }
    EXPECT_EQ(backend.gamepadReads, reads);
}

TEST_F(ControllerInputTest, OutOfRangeButtonsAndAxesAnswerFalse) {
    auto& pad = ConnectPad();
    // Every button is down so that a false answer comes from the range check. GLFW has 15 gamepad
    // buttons and 6 axes, which makes 15 and 6 the first indexes past the end.
    for (auto& b : pad.state.buttons)
        b = 1;
    for (int i : {-1, 15, 16, 1000}) {
        EXPECT_FALSE(CI::ButtonPressed(i));
        EXPECT_FALSE(CI::ButtonDown(i));
        EXPECT_FALSE(CI::ButtonReleased(i));
    }
    for (int i : {-1, 6, 7}) {
        EXPECT_FALSE(CI::TriggerPressed(i));
        EXPECT_FALSE(CI::TriggerDown(i));
        EXPECT_EQ(CI::AxisValue(i), 0.0f);
    }
}

// Holding A and asking only ButtonPressed: once per press.
TEST_F(ControllerInputTest, ButtonPressedReportsEachPressOnce) {
    auto& pad = ConnectPad();
    // The first query latches the press and the held frames stay silent. Asking in frame 3, with
    // the button up, clears the latch, so frame 4 counts as a new press.
    const std::vector<std::pair<int, bool>> frames = {{1, true},  {1, false}, {1, false},
                                                      {0, false}, {1, true},  {1, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame([&] { pad.state.buttons[0] = static_cast<unsigned char>(frames[i].first); });
        EXPECT_EQ(CI::ButtonPressed(0), frames[i].second) << "frame " << i;
    }
}

// The menus ask ButtonReleased then ButtonPressed each frame: "hold" every frame, "release" once.
TEST_F(ControllerInputTest, ReleasedThenPressedEachFrameGivesHoldAndOneRelease) {
    auto& pad = ConnectPad();
    struct Row {
        int a;
        bool released, pressed;
    };
    // Asking for the release of a held button clears its latch, so the pressed query right after
    // it answers true again and sets it. In frame 3 the button is up with the latch still set,
    // which gives the one release. Swapping the two queries would change these rows.
    const std::vector<Row> frames = {
        {1, false, true}, {1, false, true}, {1, false, true}, {0, true, false}, {0, false, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame([&] { pad.state.buttons[0] = static_cast<unsigned char>(frames[i].a); });
        EXPECT_EQ(CI::ButtonReleased(0), frames[i].released) << "frame " << i;
        EXPECT_EQ(CI::ButtonPressed(0), frames[i].pressed) << "frame " << i;
    }
}

TEST_F(ControllerInputTest, ButtonDownFollowsTheLevelAndArmsTheRelease) {
    auto& pad = ConnectPad();
    pad.state.buttons[2] = 1;
    EXPECT_TRUE(CI::ButtonDown(2));
    // The held query has already latched the button, so it no longer counts as newly pressed, and
    // letting go gives one release.
    EXPECT_FALSE(CI::ButtonPressed(2));
    pad.state.buttons[2] = 0;
    EXPECT_TRUE(CI::ButtonReleased(2));
    EXPECT_FALSE(CI::ButtonReleased(2));
}

TEST_F(ControllerInputTest, AnUnreadableStateReadsAsAllReleased) {
    auto& pad = ConnectPad();
    pad.state.buttons[0] = 1;
    EXPECT_TRUE(CI::ButtonPressed(0));
    pad.readable = false;
    // The failed read counts as a button that is up and drops the latch without reporting a
    // release. Once the state can be read again, the button that is still held counts as a new
    // press.
    EXPECT_FALSE(CI::ButtonDown(0));
    EXPECT_FALSE(CI::ButtonReleased(0));
    pad.readable = true;
    EXPECT_TRUE(CI::ButtonPressed(0));
}

TEST_F(ControllerInputTest, ATriggerCountsOnlyWhenFullyPulled) {
    struct Case {
        float value;
        bool pressed, down;
    };
    // Only the full value 1.0 counts as pulled; even 0.9999 is not enough.
    const std::vector<Case> cases = {{-1.0f, false, false},
                                     {0.5f, false, false},
                                     {0.99f, false, false},
                                     {0.9999f, false, false},
                                     {1.0f, true, true}};
    for (const Case& c : cases) {
        CI::ResetForTests();
        auto& pad = ConnectPad();
        pad.state.axes[5] = c.value;
        EXPECT_EQ(CI::TriggerPressed(5), c.pressed) << c.value;
        EXPECT_FALSE(CI::TriggerPressed(5)) << c.value << " reported twice";
        // TriggerPressed has latched the pull, so the latch is cleared to let TriggerDown start
        // afresh.
        CI::AxisStates.reset();
        EXPECT_EQ(CI::TriggerDown(5), c.down) << c.value;
    }
}

// Held then released each frame (as the control queries do for a charged attack): the first held
// query after a let-go leaves the latch for the release query.
TEST_F(ControllerInputTest, TriggerDownLeavesTheReleaseToTriggerReleased) {
    auto& pad = ConnectPad();
    struct Row {
        float value;
        bool down, released;
    };
    // In frame 2 the trigger has fallen to 0.2: the held query says no but keeps the latch, and
    // the release query uses it up. Frame 3 has the same value and reports nothing.
    const std::vector<Row> frames = {
        {1.0f, true, false}, {1.0f, true, false}, {0.2f, false, true}, {0.2f, false, false}, {-1.0f, false, false}};
    for (size_t i = 0; i < frames.size(); ++i) {
        pad.state.axes[4] = frames[i].value;
        EXPECT_EQ(CI::TriggerDown(4), frames[i].down) << "frame " << i;
        EXPECT_EQ(CI::TriggerReleased(4), frames[i].released) << "frame " << i;
    }
}

TEST_F(ControllerInputTest, AxisValueHasADeadZoneAndUpIsPositive) {
    auto& pad = ConnectPad();
    struct Case {
        int axis;
        float raw, expected;
    };
    // Axes 1 and 3 change sign because GLFW counts down as positive, so raw -1 becomes 1. Values
    // below 0.3 in size become 0, and the rest are not rescaled: 0.3 stays 0.3 and -0.29 gives 0.
    // The trigger axes keep their sign, so a resting trigger reads -1.
    const std::vector<Case> cases = {
        {1, -1.0f, 1.0f},  {1, 0.2f, 0.0f}, {1, 0.3f, -0.3f}, {0, 0.3f, 0.3f},   {0, -0.29f, 0.0f},
        {0, -0.5f, -0.5f}, {2, 0.8f, 0.8f}, {3, 0.5f, -0.5f}, {4, -1.0f, -1.0f}, {5, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        pad.state.axes[c.axis] = c.raw;
        EXPECT_FLOAT_EQ(CI::AxisValue(c.axis), c.expected) << "axis " << c.axis << " at " << c.raw;
    }
}

TEST_F(ControllerInputTest, ResetButtonStateSwallowsAHeldButton) {
    auto& pad = ConnectPad();
    pad.state.buttons[0] = 1;
    pad.state.axes[5] = 1.0f;
    CI::UpdateCursorPosition() = false;
    // Latches the buttons as if their presses had been reported, so a button held across the reset
    // stays silent. It also asks for a cursor update by setting that flag.
    CI::ResetButttonState();
    EXPECT_TRUE(CI::UpdateCursorPosition());
    EXPECT_FALSE(CI::ButtonPressed(0));
    EXPECT_TRUE(CI::TriggerPressed(5)) << "trigger latches are left alone";
    pad.state.buttons[0] = 0;
    // This query is needed: it sees the button up and clears the latch, which lets the next press
    // count.
    EXPECT_FALSE(CI::ButtonPressed(0));
    pad.state.buttons[0] = 1;
    EXPECT_TRUE(CI::ButtonPressed(0));
}

TEST_F(ControllerInputTest, CursorPositionIsShared) {
    // The function returns a reference, so assigning through it changes the static CursorPos
    // itself.
    CI::CursorPosition() = glm::vec2(3.0f, -4.0f);
    EXPECT_EQ(CI::CursorPos, glm::vec2(3.0f, -4.0f));
    EXPECT_EQ(CI::Name(), "QWControllerInput");
}

} // namespace

/*
 * Finds a gamepad through the input backend and turns its raw state into press, release and hold
 * answers. Update picks a slot and, on a later call, confirms it and raises the connected flag,
 * without which the queries return false or 0. Each query reads the state afresh and compares it
 * with a latch bit per button or axis. The latches are shared between queries, so the order in
 * which a caller asks about the same control affects the answers.
 */
#include "core/QWControllerInput.h"

#include "core/InputBackend.h"

int QWControllerInput::mJoystickID = -1;
bool QWControllerInput::mGamepadConnected = false;
std::bitset<15> QWControllerInput::keyStates;
std::bitset<6> QWControllerInput::AxisStates;
bool QWControllerInput::mKeyReleased = false;
glm::vec2 QWControllerInput::CursorPos{0.0f, 0.0f};
bool QWControllerInput::UpdateCursor = false;

namespace {
constexpr int kJoystickSlots = 15;
constexpr float kDeadZone = 0.3f;

// Guards the unchecked indexing of the latches and state arrays: 0 to 14 pass.
bool ValidButton(int button) { return button >= 0 && button < 15; }
bool ValidAxis(int axis) { return axis >= 0 && axis < 6; }

// The live state; all buttons released and all axes 0 when it cannot be read.
bool ReadState(GamepadState& state) {
    if (InputBackend::slot.Get()->ReadGamepad(QWControllerInput::mJoystickID, state))
        return true;
    // Callers such as ButtonDown ignore the result and rely on this reset to see a control at
    // rest.
    state = GamepadState{};
    return false;
}

// A press seen while the latch is clear is reported and latches; anything else clears the latch.
template <size_t N>
bool LatchPress(std::bitset<N>& latch, int index, bool active) {
    if (!active) {
        latch[index] = false;
        return false;
    }
    if (latch[index])
        return false;
    latch[index] = true;
    return true;
}

bool NameIsXInput(const std::string& name) { return name.find("XInput") != std::string::npos; }
} // namespace

QWControllerInput& QWControllerInput::Instance() {
    static QWControllerInput instance;
    static bool sized = false;
    if (!sized) {
        keyStates.reset();
        AxisStates.reset();
        mKeyReleased = false;
        sized = true;
    }
    return instance;
}

void QWControllerInput::ResetForTests() {
    mJoystickID = -1;
    mGamepadConnected = false;
    keyStates.reset();
    AxisStates.reset();
    mKeyReleased = false;
    CursorPos = glm::vec2(0.0f, 0.0f);
    UpdateCursor = false;
}

void QWControllerInput::Init() { InputBackend::slot.Get()->SetJoystickCallback(&Joystick_Callback); }

void QWControllerInput::Update() {
    InputBackend& backend = *InputBackend::slot.Get();
    backend.SetJoystickCallback(&Joystick_Callback);

    if (mJoystickID == -1) {
        mGamepadConnected = false;
        // Any mapped gamepad will do; one whose mapping name carries "XInput" is preferred.
        int fallback = -1;
        // The first XInput name ends the search: with a plain pad in slot 2 and an XInput one in
        // slot 5, slot 5 wins.
        for (int slot = 0; slot < kJoystickSlots; ++slot) {
            if (!backend.JoystickPresent(slot) || !backend.JoystickIsGamepad(slot))
                continue;
            if (NameIsXInput(backend.GamepadName(slot))) {
                mJoystickID = slot;
                return;
            }
            if (fallback == -1)
                fallback = slot;
        }
        // Still -1 when no slot qualified, so the next Update searches again.
        mJoystickID = fallback;
        return;
    }

    if (backend.JoystickPresent(mJoystickID) && backend.JoystickIsGamepad(mJoystickID)) {
        mGamepadConnected = true;
        return;
    }
    // The latches keep their bits when the pad vanishes; only the id and the flag are dropped.
    mGamepadConnected = false;
    mJoystickID = -1;
}

void QWControllerInput::Joystick_Callback(int joystick, int event) {
    // Once a disconnect has cleared the id, the same slot's reconnect no longer matches here; the
    // search in Update picks the pad up again.
    if (joystick != mJoystickID)
        return;
    if (event == InputBackend::kJoystickConnected)
        mGamepadConnected = true;
    else if (event == InputBackend::kJoystickDisconnected)
        mJoystickID = -1;
}

bool QWControllerInput::ButtonPressed(int button) {
    if (!mGamepadConnected || !ValidButton(button))
        return false;
    GamepadState state;
    const bool ok = ReadState(state);
    return LatchPress(keyStates, button, ok && state.buttons[button]);
}

bool QWControllerInput::ButtonDown(int button) {
    if (!mGamepadConnected || !ValidButton(button))
        return false;
    GamepadState state;
    ReadState(state);
    // Copies the live state into the latch, so a later ButtonPressed in the same hold returns
    // false and ButtonReleased can notice the let-go.
    keyStates[button] = state.buttons[button] != 0;
    return keyStates[button];
}

bool QWControllerInput::ButtonReleased(int button) {
    if (!mGamepadConnected || !ValidButton(button))
        return false;
    GamepadState state;
    ReadState(state);
    // A release is seen only if an earlier query latched the button. A failed read shows every
    // button up, so a latched button then counts as released.
    const bool released = keyStates[button] && !state.buttons[button];
    keyStates[button] = false;
    return released;
}

bool QWControllerInput::TriggerPressed(int axis) {
    if (!mGamepadConnected || !ValidAxis(axis))
        return false;
    GamepadState state;
    const bool ok = ReadState(state);
    // Only a full pull of exactly 1.0 counts; 0.99 clears the latch.
    return LatchPress(AxisStates, axis, ok && state.axes[axis] == 1.0f);
}

bool QWControllerInput::TriggerReleased(int axis) {
    if (!mGamepadConnected || !ValidAxis(axis))
        return false;
    GamepadState state;
    ReadState(state);
    // The latch stays set while the trigger is fully pulled, so this can be polled every frame
    // until the value drops.
    if (AxisStates[axis] && state.axes[axis] < 1.0f) {
        AxisStates[axis] = false;
        return true;
    }
    return false;
}

bool QWControllerInput::TriggerDown(int axis) {
    if (!mGamepadConnected || !ValidAxis(axis))
        return false;
    GamepadState state;
    ReadState(state);
    const float x = state.axes[axis];
    // The first call after a let-go leaves the latch set so that a release query can still see it.
    if (!mKeyReleased && x < 1.0f && AxisStates[axis]) {
        mKeyReleased = true;
        return false;
    }
    // A second call after the let-go gets here with mKeyReleased set: at 0.4 it clears the flag
    // and then the latch. The one flag serves all axes.
    mKeyReleased = false;
    AxisStates[axis] = x == 1.0f;
    return AxisStates[axis];
}

float QWControllerInput::AxisValue(int axis) {
    if (!mGamepadConnected || !ValidAxis(axis))
        return 0.0f;
    GamepadState state;
    ReadState(state);
    const float x = state.axes[axis];
    // The bounds themselves pass and nothing is rescaled, so the result jumps from 0 straight to
    // 0.3.
    if (x > -kDeadZone && x < kDeadZone)
        return 0.0f;
    return (axis == 1 || axis == 3) ? -x : x;
}

void QWControllerInput::ResetButttonState() {
    GamepadState state;
    ReadState(state);
    // A button held now is latched, so ButtonPressed stays quiet until it has been let go. Trigger
    // latches are not touched.
    for (int b = 0; b < 15; ++b)
        keyStates[b] = state.buttons[b] != 0;
    UpdateCursor = true;
}

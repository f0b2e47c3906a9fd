#pragma once
#include <bitset>
#include <string>

#include <glm/vec2.hpp>

// One gamepad in the standard layout (15 buttons, 6 axes). Queries read the live state; presses and
// releases are found through latch bits that the queries themselves set and clear, so a press is
// reported once however long the button is held.
class QWControllerInput {
public:
    static QWControllerInput& Instance();
    static std::string Name() { return "QWControllerInput"; }

    static void Init();
    // Per-frame gamepad discovery.
    static void Update();
    static void Shutdown() {}
    static void Joystick_Callback(int joystick, int event);

    static bool GamepadConnected() { return mGamepadConnected; }

    static bool ButtonPressed(int button);
    static bool ButtonReleased(int button);
    static bool ButtonDown(int button);
    static bool TriggerPressed(int axis);
    static bool TriggerReleased(int axis);
    static bool TriggerDown(int axis);
    // Axis value with the 0.3 dead zone; stick y axes are turned so that up is positive.
    static float AxisValue(int axis);

    // Re-synchronises the button latches with the held buttons and asks for a cursor update.
    static void ResetButttonState();

    static glm::vec2& CursorPosition() { return CursorPos; }
    static bool& UpdateCursorPosition() { return UpdateCursor; }

    // Test support: every member back to its start value.
    static void ResetForTests();

    static int mJoystickID;
    static bool mGamepadConnected;
    static std::bitset<15> keyStates;
    static std::bitset<6> AxisStates;
    static bool mKeyReleased;
    static glm::vec2 CursorPos;
    static bool UpdateCursor;
};

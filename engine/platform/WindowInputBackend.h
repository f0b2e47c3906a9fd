#pragma once
#include <string>

#include "core/InputBackend.h"

// The window system's input backend: keys, mouse buttons and the cursor of the window whose
// context is current, latched from the window's callbacks (see InputBackend), and the gamepads.
class WindowInputBackend : public InputBackend {
public:
    static WindowInputBackend& Instance();

    bool KeyDown(int key) const override;
    bool MouseButtonDown(int button) const override;
    void CursorPosition(double& x, double& y) const override;
    void WindowSize(int& width, int& height) const override;
    bool JoystickPresent(int joystick) const override;
    bool JoystickIsGamepad(int joystick) const override;
    std::string GamepadName(int joystick) const override;
    bool ReadGamepad(int joystick, GamepadState& state) const override;
    void SetJoystickCallback(JoystickCallback callback) override;
    void NextFrame() override;
};

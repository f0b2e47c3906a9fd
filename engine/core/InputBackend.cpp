/*
 * Defines the two backend slots and the rule that picks a backend when none is installed: the
 * window system's if its slot is filled, otherwise a windowless one that reports no input and a
 * window of size zero.
 */
#include "core/InputBackend.h"

namespace {

// Without a window: nothing held, the cursor at the origin, no gamepad.
class WindowlessBackend : public InputBackend {
public:
    bool KeyDown(int) const override { return false; }
    bool MouseButtonDown(int) const override { return false; }
    void CursorPosition(double& x, double& y) const override { x = y = 0.0; }
    void WindowSize(int& width, int& height) const override { width = height = 0; }
    bool JoystickPresent(int) const override { return false; }
    bool JoystickIsGamepad(int) const override { return false; }
    std::string GamepadName(int) const override { return ""; }
    bool ReadGamepad(int, GamepadState&) const override { return false; }
    void SetJoystickCallback(JoystickCallback) override {}
};

// The window system's slot is read on each call, so a backend wired later is found by the next
// call.
InputBackend* DefaultBackend() {
    static WindowlessBackend windowless;
    InputBackend* system = InputBackend::windowSystem.Get();
    return system != nullptr ? system : &windowless;
}

} // namespace

constinit Slot<InputBackend> InputBackend::windowSystem{"window system input backend"};
constinit Slot<InputBackend> InputBackend::slot{"input backend", &DefaultBackend};

#pragma once
#include "core/Slot.h"
#include <string>

// One gamepad's state in the standard layout: 15 buttons (1 = pressed) and 6 axes.
struct GamepadState {
    unsigned char buttons[15] = {};
    float axes[6] = {};
};

// Where keyboard, mouse and gamepad input is read. Once wired, the window system's backend
// (engine/platform) talks to the window of the current context: it latches key and mouse-button
// presses and releases from the window's input callbacks, so that a press and release that both fall
// between two frames still show, the press in one frame and the release in the next; while it shows a
// button change it held back, the cursor is where the window's events had it at that change. Tests
// install a scripted one and step it frame by frame.
class InputBackend {
public:
    using JoystickCallback = void (*)(int joystick, int event);
    // The events a joystick callback is given, numbered as the window library numbers them.
    static constexpr int kJoystickConnected = 0x00040001;
    static constexpr int kJoystickDisconnected = 0x00040002;

    virtual ~InputBackend() {}

    // Live key state (key codes 32..347) and mouse button state (buttons 0..6): for a latching
    // backend, the state this frame is to see.
    virtual bool KeyDown(int key) const = 0;
    virtual bool MouseButtonDown(int button) const = 0;
    // Cursor in the window's content area, screen coordinates, y downwards: for a latching backend,
    // where it stood at the button state this frame is to see.
    virtual void CursorPosition(double& x, double& y) const = 0;
    virtual void WindowSize(int& width, int& height) const = 0;

    virtual bool JoystickPresent(int joystick) const = 0;
    virtual bool JoystickIsGamepad(int joystick) const = 0;
    // Name of the joystick's gamepad mapping; empty without one.
    virtual std::string GamepadName(int joystick) const = 0;
    // False when the state cannot be read (no such joystick, no mapping).
    virtual bool ReadGamepad(int joystick, GamepadState& state) const = 0;
    virtual void SetJoystickCallback(JoystickCallback callback) = 0;
    // A new frame begins (Input::Update has recorded the last frame's state): a latching backend
    // shows the next change it holds back.
    virtual void NextFrame() {}

    // The backend in use: the installed one, else the window system's, else one without a window
    // (nothing held, no gamepad); never null.
    static Slot<InputBackend> slot;
    // The window system's backend (engine/platform), filled when the engine is wired.
    static Slot<InputBackend> windowSystem;
};

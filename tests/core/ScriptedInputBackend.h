#pragma once
#include <array>
#include <functional>
#include <set>
#include <string>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/Time.h"

namespace qwtest {

// An input backend whose state the test sets directly; it counts reads outside the sampled ranges.
class ScriptedInputBackend : public InputBackend {
public:
    struct Joystick {
        bool present = false;
        bool gamepad = false;
        std::string name;
        bool readable = true;
        GamepadState state;
    };

    std::set<int> keys;
    std::set<int> buttons;
    double cursorX = 0.0, cursorY = 0.0;
    int width = 800, height = 600;
    std::array<Joystick, 16> joysticks;
    JoystickCallback callback = nullptr;
    mutable int badKeyReads = 0;
    mutable int badButtonReads = 0;
    mutable int gamepadReads = 0;

    bool KeyDown(int key) const override {
        if (key < 32 || key > 347)
            ++badKeyReads;
        return keys.count(key) != 0;
    }
    bool MouseButtonDown(int button) const override {
        if (button < 0 || button > 6)
            ++badButtonReads;
        return buttons.count(button) != 0;
    }
    void CursorPosition(double& x, double& y) const override {
        x = cursorX;
        y = cursorY;
    }
    void WindowSize(int& w, int& h) const override {
        w = width;
        h = height;
    }
    bool JoystickPresent(int j) const override { return Valid(j) && joysticks[j].present; }
    bool JoystickIsGamepad(int j) const override { return JoystickPresent(j) && joysticks[j].gamepad; }
    std::string GamepadName(int j) const override { return JoystickIsGamepad(j) ? joysticks[j].name : ""; }
    bool ReadGamepad(int j, GamepadState& state) const override {
        ++gamepadReads;
        if (!JoystickIsGamepad(j) || !joysticks[j].readable)
            return false;
        state = joysticks[j].state;
        return true;
    }
    void SetJoystickCallback(JoystickCallback cb) override { callback = cb; }

    // Plugs a gamepad into a slot, triggers released (-1).
    Joystick& Plug(int slot, const std::string& name = "XInput Gamepad (GLFW)", bool gamepad = true) {
        Joystick& pad = joysticks[slot];
        pad = Joystick{};
        pad.present = true;
        pad.gamepad = gamepad;
        pad.name = name;
        pad.state.axes[4] = pad.state.axes[5] = -1.0f;
        return pad;
    }

private:
    static bool Valid(int j) { return j >= 0 && j < 16; }
};

// Installs a scripted backend and a stepped clock (1/60 s a frame); runs frames in the order of the
// system module's frame start: Input::Update, QWControllerInput::Update, event poll, clock.
class InputFixtureBase {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    InputFixtureBase() {
        InputBackend::slot.Install(&backend);
        Time::ResetForTests();
        sNow = 0.0;
        Time::SetClockSource(&Now);
        Time::UpdateDeltaTime();
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
    }
    ~InputFixtureBase() {
        InputBackend::slot.Reset();
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
        Input::ResetForTests();
        QWControllerInput::ResetForTests();
        // A test may install its own camera translation: the wired one comes back.
        Input::mainCameraTranslation.Install(mCameraTranslation);
    }

    // One frame; poll changes the live state as the window events of this frame would.
    void Frame(const std::function<void()>& poll = {}) {
        Input::Update();
        QWControllerInput::Update();
        if (poll)
            poll();
        sNow += kFrame;
        Time::UpdateDeltaTime();
    }

    // Plugs a gamepad and runs the two frames it takes to be reported connected.
    ScriptedInputBackend::Joystick& ConnectPad(int slot = 0) {
        auto& pad = backend.Plug(slot);
        Frame();
        Frame();
        return pad;
    }

    ScriptedInputBackend backend;

private:
    static double Now() { return sNow; }
    static inline double sNow = 0.0;
    // What the camera translation held when the fixture began.
    bool (*mCameraTranslation)(float&, float&) = Input::mainCameraTranslation.Get();
};

} // namespace qwtest

#include "core/InputBackend.h"

#include <GLFW/glfw3.h>

#include <array>
#include <cstdint>

namespace {

bool ValidJoystick(int joystick) { return joystick >= GLFW_JOYSTICK_1 && joystick <= GLFW_JOYSTICK_LAST; }
bool ValidKey(int key) { return key >= GLFW_KEY_SPACE && key <= GLFW_KEY_LAST; }
bool ValidButton(int button) { return button >= GLFW_MOUSE_BUTTON_1 && button <= GLFW_MOUSE_BUTTON_LAST; }

// One key's or button's state as the frames see it. The first change within a frame shows at once;
// later ones wait, one per frame, so that each press and each release is seen once however short.
// Changes alternate, so only their number is kept.
class Latch {
public:
    void Seed(bool down) {
        mShown = down;
        mChanged = false;
        mPending = 0;
    }
    void Event(bool down) {
        const bool last = (mPending % 2 != 0) ? !mShown : mShown;
        if (down == last)
            return;
        if (!mChanged && mPending == 0) {
            mShown = down;
            mChanged = true;
        } else if (mPending < kMostPending) {
            ++mPending;
        } else {
            // A burst longer than the latch holds: a press and release pair is dropped.
            --mPending;
        }
    }
    void NextFrame() {
        mChanged = mPending != 0;
        if (mPending != 0) {
            mShown = !mShown;
            --mPending;
        }
    }
    bool Shown() const { return mShown; }

private:
    static constexpr uint8_t kMostPending = 16;
    bool mShown = false;
    bool mChanged = false;
    uint8_t mPending = 0;
};

// The window whose callbacks feed the latches, the callbacks that were installed before ours (each
// event is passed on to them) and the latches themselves.
struct WindowLatches {
    GLFWwindow* window = nullptr;
    GLFWkeyfun chainedKey = nullptr;
    GLFWmousebuttonfun chainedButton = nullptr;
    std::array<Latch, GLFW_KEY_LAST + 1> keys;
    std::array<Latch, GLFW_MOUSE_BUTTON_LAST + 1> buttons;
    // Set while an event is passed on: a callback installed after ours that passes events back to
    // ours is not looped through again.
    bool passingOn = false;
};

WindowLatches& Latches() {
    static WindowLatches latches;
    return latches;
}

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    WindowLatches& latches = Latches();
    if (latches.passingOn)
        return;
    if (window == latches.window && ValidKey(key) && action != GLFW_REPEAT)
        latches.keys[static_cast<size_t>(key)].Event(action == GLFW_PRESS);
    if (latches.chainedKey != nullptr) {
        latches.passingOn = true;
        latches.chainedKey(window, key, scancode, action, mods);
        latches.passingOn = false;
    }
}

void OnMouseButton(GLFWwindow* window, int button, int action, int mods) {
    WindowLatches& latches = Latches();
    if (latches.passingOn)
        return;
    if (window == latches.window && ValidButton(button))
        latches.buttons[static_cast<size_t>(button)].Event(action == GLFW_PRESS);
    if (latches.chainedButton != nullptr) {
        latches.passingOn = true;
        latches.chainedButton(window, button, action, mods);
        latches.passingOn = false;
    }
}

// Makes sure our callbacks feed the latches from the current window. A window seen for the first
// time, or one whose callbacks were replaced, starts its latches from its live state.
void HookCurrentWindow() {
    WindowLatches& latches = Latches();
    GLFWwindow* window = glfwGetCurrentContext();
    if (window == nullptr) {
        latches.window = nullptr;
        return;
    }
    const GLFWkeyfun previousKey = glfwSetKeyCallback(window, &OnKey);
    const GLFWmousebuttonfun previousButton = glfwSetMouseButtonCallback(window, &OnMouseButton);
    if (window == latches.window && previousKey == &OnKey && previousButton == &OnMouseButton)
        return;
    latches.window = window;
    if (previousKey != &OnKey)
        latches.chainedKey = previousKey;
    if (previousButton != &OnMouseButton)
        latches.chainedButton = previousButton;
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key)
        latches.keys[static_cast<size_t>(key)].Seed(glfwGetKey(window, key) == GLFW_PRESS);
    for (int button = GLFW_MOUSE_BUTTON_1; button <= GLFW_MOUSE_BUTTON_LAST; ++button)
        latches.buttons[static_cast<size_t>(button)].Seed(glfwGetMouseButton(window, button) == GLFW_PRESS);
}

class GlfwInputBackend : public InputBackend {
public:
    bool KeyDown(int key) const override {
        GLFWwindow* window = glfwGetCurrentContext();
        if (!window || !ValidKey(key))
            return false;
        if (window == Latches().window)
            return Latches().keys[static_cast<size_t>(key)].Shown();
        return glfwGetKey(window, key) == GLFW_PRESS;
    }
    bool MouseButtonDown(int button) const override {
        GLFWwindow* window = glfwGetCurrentContext();
        if (!window || !ValidButton(button))
            return false;
        if (window == Latches().window)
            return Latches().buttons[static_cast<size_t>(button)].Shown();
        return glfwGetMouseButton(window, button) == GLFW_PRESS;
    }
    void CursorPosition(double& x, double& y) const override {
        x = y = 0.0;
        if (GLFWwindow* window = glfwGetCurrentContext())
            glfwGetCursorPos(window, &x, &y);
    }
    void WindowSize(int& width, int& height) const override {
        width = height = 0;
        if (GLFWwindow* window = glfwGetCurrentContext())
            glfwGetWindowSize(window, &width, &height);
    }
    bool JoystickPresent(int joystick) const override {
        return ValidJoystick(joystick) && glfwJoystickPresent(joystick) == GLFW_TRUE;
    }
    bool JoystickIsGamepad(int joystick) const override {
        return ValidJoystick(joystick) && glfwJoystickIsGamepad(joystick) == GLFW_TRUE;
    }
    std::string GamepadName(int joystick) const override {
        const char* name = ValidJoystick(joystick) ? glfwGetGamepadName(joystick) : nullptr;
        return name ? name : "";
    }
    bool ReadGamepad(int joystick, GamepadState& state) const override {
        GLFWgamepadstate raw;
        if (!ValidJoystick(joystick) || glfwGetGamepadState(joystick, &raw) != GLFW_TRUE)
            return false;
        for (int b = 0; b < 15; ++b)
            state.buttons[b] = raw.buttons[b];
        for (int a = 0; a < 6; ++a)
            state.axes[a] = raw.axes[a];
        return true;
    }
    void SetJoystickCallback(JoystickCallback callback) override { glfwSetJoystickCallback(callback); }
    void NextFrame() override {
        HookCurrentWindow();
        WindowLatches& latches = Latches();
        if (latches.window == nullptr)
            return;
        for (Latch& key : latches.keys)
            key.NextFrame();
        for (Latch& button : latches.buttons)
            button.NextFrame();
    }
};

GlfwInputBackend& GlfwBackend() {
    static GlfwInputBackend backend;
    return backend;
}

InputBackend* DefaultBackend() { return &GlfwBackend(); }

} // namespace

constinit Slot<InputBackend> InputBackend::slot{"input backend", &DefaultBackend};

#include "platform/WindowInputBackend.h"

#include <GLFW/glfw3.h>

#include <algorithm>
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
    int Pending() const { return mPending; }

    static constexpr uint8_t kMostPending = 16;

private:
    bool mShown = false;
    bool mChanged = false;
    uint8_t mPending = 0;
};

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// A mouse button's latch, with where the pointer stood at each change it holds back: a click is taken
// where it was made, though the pointer has moved on by the frame that shows its release.
class ButtonLatch {
public:
    void Seed(bool down) {
        mLatch.Seed(down);
        mHeldBack = false;
    }
    void Event(bool down, Point at) {
        const int before = mLatch.Pending();
        mLatch.Event(down);
        if (mLatch.Pending() > before)
            mAt[static_cast<size_t>(before)] = at;
    }
    void NextFrame() {
        const int before = mLatch.Pending();
        mLatch.NextFrame();
        mHeldBack = before != 0;
        if (!mHeldBack)
            return;
        mShownAt = mAt[0];
        std::copy(mAt.begin() + 1, mAt.begin() + before, mAt.begin());
    }
    bool Shown() const { return mLatch.Shown(); }
    // Where the pointer stood at the state this frame shows, when the pointer has gone on since: at
    // the next change still held back (the state lasted until then), else at the change shown this
    // frame when it was held back. False when the live pointer belongs to the state shown.
    bool PointerAt(Point& at) const {
        if (mLatch.Pending() != 0)
            at = mAt[0];
        else if (mHeldBack)
            at = mShownAt;
        else
            return false;
        return true;
    }

private:
    Latch mLatch;
    std::array<Point, Latch::kMostPending> mAt{};
    Point mShownAt;
    bool mHeldBack = false;
};

// The window whose callbacks feed the latches, the callbacks that were installed before ours (each
// event is passed on to them) and the latches themselves.
struct WindowLatches {
    GLFWwindow* window = nullptr;
    GLFWkeyfun chainedKey = nullptr;
    GLFWmousebuttonfun chainedButton = nullptr;
    GLFWcursorposfun chainedCursor = nullptr;
    std::array<Latch, GLFW_KEY_LAST + 1> keys;
    std::array<ButtonLatch, GLFW_MOUSE_BUTTON_LAST + 1> buttons;
    // The pointer as the window's events have brought it so far.
    Point pointer;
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
        latches.buttons[static_cast<size_t>(button)].Event(action == GLFW_PRESS, latches.pointer);
    if (latches.chainedButton != nullptr) {
        latches.passingOn = true;
        latches.chainedButton(window, button, action, mods);
        latches.passingOn = false;
    }
}

void OnCursorPosition(GLFWwindow* window, double x, double y) {
    WindowLatches& latches = Latches();
    if (latches.passingOn)
        return;
    if (window == latches.window)
        latches.pointer = {x, y};
    if (latches.chainedCursor != nullptr) {
        latches.passingOn = true;
        latches.chainedCursor(window, x, y);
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
    const GLFWcursorposfun previousCursor = glfwSetCursorPosCallback(window, &OnCursorPosition);
    if (window == latches.window && previousKey == &OnKey && previousButton == &OnMouseButton &&
        previousCursor == &OnCursorPosition)
        return;
    latches.window = window;
    if (previousKey != &OnKey)
        latches.chainedKey = previousKey;
    if (previousButton != &OnMouseButton)
        latches.chainedButton = previousButton;
    if (previousCursor != &OnCursorPosition)
        latches.chainedCursor = previousCursor;
    glfwGetCursorPos(window, &latches.pointer.x, &latches.pointer.y);
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key)
        latches.keys[static_cast<size_t>(key)].Seed(glfwGetKey(window, key) == GLFW_PRESS);
    for (int button = GLFW_MOUSE_BUTTON_1; button <= GLFW_MOUSE_BUTTON_LAST; ++button)
        latches.buttons[static_cast<size_t>(button)].Seed(glfwGetMouseButton(window, button) == GLFW_PRESS);
}

} // namespace

static_assert(InputBackend::kJoystickConnected == GLFW_CONNECTED &&
              InputBackend::kJoystickDisconnected == GLFW_DISCONNECTED);

WindowInputBackend& WindowInputBackend::Instance() {
    static WindowInputBackend backend;
    return backend;
}

bool WindowInputBackend::KeyDown(int key) const {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window || !ValidKey(key))
        return false;
    if (window == Latches().window)
        return Latches().keys[static_cast<size_t>(key)].Shown();
    return glfwGetKey(window, key) == GLFW_PRESS;
}

bool WindowInputBackend::MouseButtonDown(int button) const {
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window || !ValidButton(button))
        return false;
    if (window == Latches().window)
        return Latches().buttons[static_cast<size_t>(button)].Shown();
    return glfwGetMouseButton(window, button) == GLFW_PRESS;
}

void WindowInputBackend::CursorPosition(double& x, double& y) const {
    x = y = 0.0;
    GLFWwindow* window = glfwGetCurrentContext();
    if (!window)
        return;
    if (window == Latches().window)
        for (const ButtonLatch& button : Latches().buttons) {
            Point at;
            if (button.PointerAt(at)) {
                x = at.x;
                y = at.y;
                return;
            }
        }
    glfwGetCursorPos(window, &x, &y);
}

void WindowInputBackend::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwGetWindowSize(window, &width, &height);
}

bool WindowInputBackend::JoystickPresent(int joystick) const {
    return ValidJoystick(joystick) && glfwJoystickPresent(joystick) == GLFW_TRUE;
}

bool WindowInputBackend::JoystickIsGamepad(int joystick) const {
    return ValidJoystick(joystick) && glfwJoystickIsGamepad(joystick) == GLFW_TRUE;
}

std::string WindowInputBackend::GamepadName(int joystick) const {
    const char* name = ValidJoystick(joystick) ? glfwGetGamepadName(joystick) : nullptr;
    return name ? name : "";
}

bool WindowInputBackend::ReadGamepad(int joystick, GamepadState& state) const {
    GLFWgamepadstate raw;
    if (!ValidJoystick(joystick) || glfwGetGamepadState(joystick, &raw) != GLFW_TRUE)
        return false;
    for (int b = 0; b < 15; ++b)
        state.buttons[b] = raw.buttons[b];
    for (int a = 0; a < 6; ++a)
        state.axes[a] = raw.axes[a];
    return true;
}

void WindowInputBackend::SetJoystickCallback(JoystickCallback callback) { glfwSetJoystickCallback(callback); }

void WindowInputBackend::NextFrame() {
    HookCurrentWindow();
    WindowLatches& latches = Latches();
    if (latches.window == nullptr)
        return;
    for (Latch& key : latches.keys)
        key.NextFrame();
    for (ButtonLatch& button : latches.buttons)
        button.NextFrame();
}

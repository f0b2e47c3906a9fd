#include "core/InputBackend.h"

#include <GLFW/glfw3.h>

namespace {

bool ValidJoystick(int joystick) { return joystick >= GLFW_JOYSTICK_1 && joystick <= GLFW_JOYSTICK_LAST; }

class GlfwInputBackend : public InputBackend {
public:
    bool KeyDown(int key) const override {
        GLFWwindow* window = glfwGetCurrentContext();
        if (!window || key < GLFW_KEY_SPACE || key > GLFW_KEY_LAST)
            return false;
        return glfwGetKey(window, key) == GLFW_PRESS;
    }
    bool MouseButtonDown(int button) const override {
        GLFWwindow* window = glfwGetCurrentContext();
        if (!window || button < GLFW_MOUSE_BUTTON_1 || button > GLFW_MOUSE_BUTTON_LAST)
            return false;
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
};

GlfwInputBackend& GlfwBackend() {
    static GlfwInputBackend backend;
    return backend;
}

InputBackend* gInstalled = nullptr;

} // namespace

InputBackend& InputBackend::Current() { return gInstalled ? *gInstalled : GlfwBackend(); }

void InputBackend::Install(InputBackend* backend) { gInstalled = backend; }

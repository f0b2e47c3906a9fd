/*
 * Forwards calls to GLFW and keeps no state of its own: the functions that act on the current
 * window look it up again each time. The order is Start, CreateWindow, MakeCurrent, because until
 * a context is current those functions find no window. Callbacks installed here run inside
 * PollEvents, before it returns.
 */
#include "platform/WindowSystem.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

// The header repeats GLFW's numbers so that its users need no GLFW header; a number that differs
// stops the build here.
static_assert(WindowSystem::kRelease == GLFW_RELEASE && WindowSystem::kPress == GLFW_PRESS &&
              WindowSystem::kRepeat == GLFW_REPEAT);
static_assert(WindowSystem::kKeyF9 == GLFW_KEY_F9);
static_assert(WindowSystem::kKeyLeftShift == GLFW_KEY_LEFT_SHIFT &&
              WindowSystem::kKeyLeftControl == GLFW_KEY_LEFT_CONTROL &&
              WindowSystem::kKeyLeftAlt == GLFW_KEY_LEFT_ALT && WindowSystem::kKeyLeftSuper == GLFW_KEY_LEFT_SUPER);
static_assert(WindowSystem::kKeyRightShift == GLFW_KEY_RIGHT_SHIFT &&
              WindowSystem::kKeyRightControl == GLFW_KEY_RIGHT_CONTROL &&
              WindowSystem::kKeyRightAlt == GLFW_KEY_RIGHT_ALT && WindowSystem::kKeyRightSuper == GLFW_KEY_RIGHT_SUPER);

namespace WindowSystem {

bool HasCurrentContext() { return glfwGetCurrentContext() != nullptr; }

GLFWwindow* CurrentWindow() { return glfwGetCurrentContext(); }

// Only raises the close flag: the window lives on until its owner sees ShouldClose and destroys
// it.
void CloseCurrentWindow() {
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void FramebufferSize(int& width, int& height) {
    width = height = 0;
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwGetFramebufferSize(window, &width, &height);
}

double Seconds() { return glfwGetTime(); }

bool Start() { return glfwInit() != GLFW_FALSE; }

// Destroys the windows still open, so their pointers must not be used afterwards.
void Terminate() { glfwTerminate(); }

GLFWwindow* CreateWindow(int width, int height, const char* title) {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    // GLFW accepts only sizes above zero, so 0 x 600 gives null, the same answer as a failed
    // creation.
    if (width <= 0 || height <= 0)
        return nullptr;
    return glfwCreateWindow(width, height, title, nullptr, nullptr);
}

void MakeCurrent(GLFWwindow* window) { glfwMakeContextCurrent(window); }

void DestroyWindow(GLFWwindow* window) { glfwDestroyWindow(window); }

void PollEvents() { glfwPollEvents(); }

void SwapBuffers(GLFWwindow* window) { glfwSwapBuffers(window); }

bool ShouldClose(GLFWwindow* window) { return glfwWindowShouldClose(window) != GLFW_FALSE; }

void SetShouldClose(GLFWwindow* window, bool close) {
    glfwSetWindowShouldClose(window, close ? GLFW_TRUE : GLFW_FALSE);
}

void Maximize(GLFWwindow* window) { glfwMaximizeWindow(window); }

void WindowSize(GLFWwindow* window, int& width, int& height) { glfwGetWindowSize(window, &width, &height); }

void WindowPosition(GLFWwindow* window, int& x, int& y) { glfwGetWindowPos(window, &x, &y); }

// The outputs are written only on success; on false they keep the caller's values.
bool PrimaryMonitorMode(int& width, int& height) {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return false;
    width = mode->width;
    height = mode->height;
    return true;
}

void PlaceOnPrimaryMonitor(GLFWwindow* window, int width, int height) {
    glfwSetWindowMonitor(window, glfwGetPrimaryMonitor(), 0, 0, width, height, 0);
}

// The null monitor is what takes the window out of full screen; GLFW ignores the last argument,
// the refresh rate, in that case.
void PlaceWindowed(GLFWwindow* window, int x, int y, int width, int height) {
    glfwSetWindowMonitor(window, nullptr, x, y, width, height, 0);
}

// A hidden cursor is invisible only over the window and can still leave it.
void ShowCursor(GLFWwindow* window, bool show) {
    glfwSetInputMode(window, GLFW_CURSOR, show ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

// WindowInputBackend puts its own key callback back at its next NextFrame, passes events on to the
// one set here, and seeds its latches again from the live state, so changes still waiting in them
// are lost.
KeyCallback SetKeyCallback(GLFWwindow* window, KeyCallback callback) { return glfwSetKeyCallback(window, callback); }

CharCallback SetCharCallback(GLFWwindow* window, CharCallback callback) {
    return glfwSetCharCallback(window, callback);
}

ScrollCallback SetScrollCallback(GLFWwindow* window, ScrollCallback callback) {
    return glfwSetScrollCallback(window, callback);
}

FramebufferSizeCallback SetFramebufferSizeCallback(GLFWwindow* window, FramebufferSizeCallback callback) {
    return glfwSetFramebufferSizeCallback(window, callback);
}

} // namespace WindowSystem

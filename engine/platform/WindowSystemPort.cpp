/*
 * Answers the WindowPort calls through GLFW, looking up the window of the current context each
 * time instead of storing one, so a change of context takes effect at the next call.
 */
#include "platform/WindowSystemPort.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

WindowSystemPort& WindowSystemPort::Instance() {
    static WindowSystemPort port;
    return port;
}

bool WindowSystemPort::HasWindow() const { return glfwGetCurrentContext() != nullptr; }

void WindowSystemPort::GetSize(int& width, int& height) const {
    width = height = 0;
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwGetWindowSize(window, &width, &height);
}

void WindowSystemPort::GetFramebufferSize(int& width, int& height) const {
    width = height = 0;
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwGetFramebufferSize(window, &width, &height);
}

void WindowSystemPort::SetTitle(const char* title) {
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwSetWindowTitle(window, title);
}

void WindowSystemPort::PollEvents() {
    // GLFW polls for all windows at once; without a current context nothing is polled and no
    // callback runs.
    if (glfwGetCurrentContext())
        glfwPollEvents();
}

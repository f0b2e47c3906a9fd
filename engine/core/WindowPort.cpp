#include "core/WindowPort.h"

#include <GLFW/glfw3.h>

namespace {

class GlfwWindowPort : public WindowPort {
public:
    bool HasWindow() const override { return glfwGetCurrentContext() != nullptr; }
    void GetSize(int& width, int& height) const override {
        width = height = 0;
        if (GLFWwindow* window = glfwGetCurrentContext())
            glfwGetWindowSize(window, &width, &height);
    }
    void SetTitle(const char* title) override {
        if (GLFWwindow* window = glfwGetCurrentContext())
            glfwSetWindowTitle(window, title);
    }
    void PollEvents() override {
        if (glfwGetCurrentContext())
            glfwPollEvents();
    }
};

GlfwWindowPort& GlfwPort() {
    static GlfwWindowPort port;
    return port;
}

WindowPort* gInstalled = nullptr;

} // namespace

WindowPort& WindowPort::Current() { return gInstalled ? *gInstalled : GlfwPort(); }

void WindowPort::Install(WindowPort* port) { gInstalled = port; }

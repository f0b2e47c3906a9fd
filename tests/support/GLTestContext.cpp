/*
 * Makes one hidden GLFW window with its context for the whole process and drains old GL errors
 * before each GL test.
 */
#include "support/GLTestContext.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace qwtest {

namespace {

GLFWwindow* CreateContext() {
    if (glfwInit() == GLFW_FALSE)
        return nullptr;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 4);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "tests", nullptr, nullptr);
    if (window != nullptr)
        glfwMakeContextCurrent(window);
    return window;
}

} // namespace

std::string WindowLibraryError() {
    const char* description = nullptr;
    // Fetching the error clears it, so a second call finds none.
    glfwGetError(&description);
    return description != nullptr ? description : "no error given";
}

bool GLTestContext::Ensure() {
    // Runs once, so a failed first attempt is remembered and later calls return false without
    // trying again.
    static GLFWwindow* window = CreateContext();
    // epoxy_gl_version gives 10 * major + minor, so 4.4 is 44; it needs a current context, hence
    // the null check first.
    return window != nullptr && epoxy_gl_version() >= 44;
}

void GLTest::SetUp() {
    if (!GLTestContext::Ensure())
        GTEST_FAIL() << "no OpenGL 4.4 core context (GL tests run under xvfb-run) " << kNoContext;
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace qwtest

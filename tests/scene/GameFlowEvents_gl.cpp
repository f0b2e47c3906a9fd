/*
 * Checks that the hub's stop event, with the editor flag off, asks the current GLFW window to
 * close. The close flag is cleared beforehand to make the change visible, and again afterwards.
 */
#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/EventList.h"
#include "core/QWEngine.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"

using GameFlowWindow = qwtest::GLTest;

TEST_F(GameFlowWindow, StopOutsideTheEditorClosesTheWindow) {
    qwtest::EngineHarness engine;
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    glfwSetWindowShouldClose(window, GLFW_FALSE);
    QWEngine::editor = false;
    EventList::Init();
    EventList::StopMainGameEvent().Invoke(1);
    EventList::Shutdown();
    EXPECT_EQ(glfwWindowShouldClose(window), GLFW_TRUE);
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

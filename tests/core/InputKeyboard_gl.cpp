#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/Time.h"

// From GLFW's native access; its header drags in Xlib, whose Time type clashes with the engine clock.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

// A small hidden window on the virtual display that xdotool types into.
class KeyboardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !glfwInit())
            GTEST_SKIP() << "no display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        mWindow = glfwCreateWindow(200, 150, "Input key test", nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr);
        glfwMakeContextCurrent(mWindow);
        InputBackend::Install(nullptr);
        Input::Instance();
        QWControllerInput::Instance();
        Input::ResetForTests();
        Time::ResetForTests();
        Time::SetClockSource(nullptr);
    }
    void TearDown() override {
        if (mWindow) {
            Xdotool("keyup --window " + std::to_string(glfwGetX11Window(mWindow)) + " a");
            glfwMakeContextCurrent(nullptr);
            glfwDestroyWindow(mWindow);
        }
        glfwTerminate();
        Input::ResetForTests();
        Time::ResetForTests();
    }

    bool Xdotool(const std::string& args) {
        const std::string command = "xdotool " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // The system module's frame start: record, gamepad, poll, clock.
    void Frame() {
        Input::Update();
        QWControllerInput::Update();
        glfwPollEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Time::UpdateDeltaTime();
    }

    // Runs frames until the condition has held for a while; counts the frames in which query is true.
    int CountFrames(const std::function<bool()>& query, const std::function<bool()>& until) {
        int count = 0;
        int settle = 0;
        for (int i = 0; i < 400 && settle < 20; ++i) {
            Frame();
            count += query();
            if (until())
                ++settle;
        }
        return count;
    }

    GLFWwindow* mWindow = nullptr;
};

TEST_F(KeyboardWindowTest, ARealKeyEventIsPressedForExactlyOneFrame) {
    // Sent to the window itself: other test programs on the same display may hold the focus.
    const std::string window = std::to_string(glfwGetX11Window(mWindow));
    for (int i = 0; i < 5; ++i)
        Frame();
    ASSERT_FALSE(Input::KeyPressed(GLFW_KEY_A));

    ASSERT_TRUE(Xdotool("keydown --window " + window + " a"));
    const int pressed = CountFrames([] { return Input::KeyPressed(GLFW_KEY_A); },
                                    [] { return glfwGetKey(glfwGetCurrentContext(), GLFW_KEY_A) == GLFW_PRESS; });
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(Input::KeyDown(GLFW_KEY_A));

    ASSERT_TRUE(Xdotool("keyup --window " + window + " a"));
    const int released = CountFrames([] { return Input::KeyReleased(GLFW_KEY_A); },
                                     [] { return glfwGetKey(glfwGetCurrentContext(), GLFW_KEY_A) == GLFW_RELEASE; });
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(Input::KeyDown(GLFW_KEY_A));
}

} // namespace

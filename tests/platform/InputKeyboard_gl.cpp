#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControllerInput.h"
#include "core/Time.h"
#include "support/GLTestContext.h"

// From GLFW's native access; its header drags in Xlib, whose Time type clashes with the engine clock.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

// A small hidden window on the virtual display that xdotool types into.
class KeyboardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(glfwInit()) << "the window library did not start (" << qwtest::WindowLibraryError() << ") "
                                << qwtest::kNoContext;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        mWindow = glfwCreateWindow(200, 150, "Input key test", nullptr, nullptr);
        ASSERT_NE(mWindow, nullptr) << qwtest::kNoContext;
        glfwMakeContextCurrent(mWindow);
        InputBackend::slot.Reset();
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

// A key tap or a mouse click whose press and release both arrive between two frames (a quick tap at a
// low frame rate): the press shows in one frame and the release in a later one, each exactly once.
TEST_F(KeyboardWindowTest, APressAndReleaseWithinOneFrameAreEachSeenOnce) {
    struct Case {
        const char* what;
        const char* xdotool;
        std::function<bool()> pressed, released, down;
    };
    const std::vector<Case> cases = {
        {"key", "key --window %w a", [] { return Input::KeyPressed(GLFW_KEY_A); },
         [] { return Input::KeyReleased(GLFW_KEY_A); },
         [] { return glfwGetKey(glfwGetCurrentContext(), GLFW_KEY_A) == GLFW_PRESS; }},
        {"mouse", "click --window %w 1", [] { return Input::MouseTriggered(GLFW_MOUSE_BUTTON_LEFT); },
         [] { return Input::MouseReleased(GLFW_MOUSE_BUTTON_LEFT); },
         [] { return glfwGetMouseButton(glfwGetCurrentContext(), GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS; }},
    };
    const std::string window = std::to_string(glfwGetX11Window(mWindow));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 5; ++i)
            Frame();
        std::string args = c.xdotool;
        args.replace(args.find("%w"), 2, window);
        // No frame runs while both events are sent: they wait for the same poll.
        ASSERT_TRUE(Xdotool(args));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int pressedAt = -1, releasedAt = -1, pressed = 0, released = 0;
        for (int frame = 0; frame < 30; ++frame) {
            Frame();
            if (c.pressed()) {
                ++pressed;
                pressedAt = frame;
            }
            if (c.released()) {
                ++released;
                releasedAt = frame;
            }
        }
        EXPECT_FALSE(c.down()); // the window itself saw the release long ago
        EXPECT_EQ(pressed, 1);
        EXPECT_EQ(released, 1);
        EXPECT_LT(pressedAt, releasedAt);
    }
}

} // namespace

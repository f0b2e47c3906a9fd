/*
 * Runs the system module against a real but hidden GLFW window and checks its answers against what
 * GLFW and OpenGL report. Each test builds its own engine harness, opens the window through the
 * fixture, changes something through the module or GLFW, then compares the two sides. Resizing,
 * cursor and close checks need an open window, so those tests stop at once when none can be
 * created.
 */
#include <gtest/gtest.h>

#include <iostream>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "../core/TestHome.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "graphics/QWCameraController.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"

namespace {

// The system module with a hidden window.
class SysWindowTest : public testing::Test {
protected:
    // This body runs before the members are destroyed, so the module shuts down while the harness
    // and the window info still exist, even after a failed ASSERT.
    ~SysWindowTest() override { sys.Shutdown(); }

    bool OpenHidden(int width = 1720, int height = 880) {
        // GLFW accepts an error callback before glfwInit, so a failing initialization is printed
        // too.
        glfwSetErrorCallback(
            [](int code, const char* text) { std::cout << "GLFW error " << code << ": " << text << std::endl; });
        if (glfwInit() == GLFW_FALSE)
            return false;
        // Hints need an initialized GLFW and apply to windows created afterwards, so this sits
        // between glfwInit and InitWindow.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        info.width = width;
        info.height = height;
        return sys.InitWindow(&info) == 1;
    }

    glm::ivec2 FramebufferSize() {
        // Pending window events are handled first, so that a size change just requested can take
        // effect before it is read.
        glfwPollEvents();
        glm::ivec2 size(0);
        glfwGetFramebufferSize(info.window, &size.x, &size.y);
        return size;
    }

    qwtest::TestHome home;
    // Must stay above the references below: members are built in declaration order, and each
    // reference is fetched from the harness.
    qwtest::EngineHarness engine{qwtest::Modules<QWSys, QWOptions, QWCameraController>()};
    QWSys& sys = engine.Get<QWSys>();
    QWOptions& options = engine.Get<QWOptions>();
    QWCameraController& cameras = engine.Get<QWCameraController>();
    QWSysInitInfo info;
};

} // namespace

TEST_F(SysWindowTest, InitWindowGivesACurrentCoreContext) {
    ASSERT_TRUE(OpenHidden()) << qwtest::kNoContext;
    ASSERT_NE(info.window, nullptr);
    EXPECT_EQ(glfwGetCurrentContext(), info.window);
    EXPECT_EQ(sys.Window(), info.window);
    // epoxy gives the version as ten times the major number plus the minor, so 44 means OpenGL
    // 4.4.
    EXPECT_GE(epoxy_gl_version(), 44);
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_FALSE(sys.WindowClosed());
    EXPECT_EQ(sys.getResolution(), glm::vec2(1720, 880));
}

TEST_F(SysWindowTest, ResolutionAndFullscreenChangeTheFramebuffer) {
    ASSERT_TRUE(OpenHidden()) << qwtest::kNoContext;
    sys.Init();
    EXPECT_EQ(FramebufferSize(), glm::ivec2(1720, 880));

    sys.setResolution(glm::vec2(1280, 720));
    EXPECT_EQ(FramebufferSize(), glm::ivec2(1280, 720));
    // The zoom is the 1920 reference width over the new width: 1920 / 1280 = 1.5.
    EXPECT_FLOAT_EQ(cameras.GetBaseZoom().x, 1.5f);

    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    ASSERT_NE(monitor, nullptr);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    ASSERT_NE(mode, nullptr);
    sys.setFullscreen(true);
    EXPECT_TRUE(sys.IsFullscreen());
    EXPECT_EQ(FramebufferSize(), glm::ivec2(mode->width, mode->height));
    EXPECT_EQ(glfwGetWindowMonitor(info.window), monitor);
    // The cursor is confined to the screen; the user's rectangle is kept for later.
    EXPECT_TRUE(options.UserCursorClipSaved());
    EXPECT_EQ(CursorClip::Get().right, mode->width);

    // Following the new size on the next frame.
    sys.Update();
    EXPECT_EQ(sys.getResolution(), glm::vec2(mode->width, mode->height));

    sys.setFullscreen(false);
    EXPECT_EQ(glfwGetWindowMonitor(info.window), nullptr);
    // Leaving fullscreen keeps the monitor's size; the window does not return to 1280x720.
    EXPECT_EQ(FramebufferSize(), glm::ivec2(mode->width, mode->height));
    EXPECT_EQ(CursorClip::Get(), ClipRect{});
}

TEST_F(SysWindowTest, CloseRequestEndsTheLoop) {
    ASSERT_TRUE(OpenHidden()) << qwtest::kNoContext;
    EXPECT_FALSE(sys.WindowClosed());
    glfwSetWindowShouldClose(info.window, GLFW_TRUE);
    EXPECT_TRUE(sys.WindowClosed());
    EXPECT_TRUE(sys.ShouldExit());
}

TEST_F(SysWindowTest, FailureIsReported) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(sys.InitWindow(nullptr), 0);
    // GLFW refuses a window of zero width, so creation fails even where a context is available.
    EXPECT_FALSE(OpenHidden(0, 880));
    EXPECT_EQ(info.window, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to create GLFW window"), std::string::npos);
    EXPECT_TRUE(sys.WindowClosed());
}

TEST_F(SysWindowTest, CursorStateSetBeforeTheWindowIsApplied) {
    QWSys::QWShowCursor(false);
    ASSERT_TRUE(OpenHidden()) << qwtest::kNoContext;
    EXPECT_EQ(glfwGetInputMode(info.window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    QWSys::QWShowCursor(true);
    EXPECT_EQ(glfwGetInputMode(info.window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

// One window per test: reopening after glfwTerminate in the same process is unreliable under Xvfb.
TEST_F(SysWindowTest, EditorScratchFolderIsKeptWithoutTheEditorFlag) {
    qwtest::TempDir cwd;
    // Declared after the folder and therefore destroyed first: the old working directory is back
    // before the folder is deleted.
    qwtest::ScopedCwd inCwd(cwd.Path());
    cwd.Write("Data/Scripts/dll/temp/old.so", "x");
    ASSERT_TRUE(OpenHidden()) << qwtest::kNoContext;
    EXPECT_TRUE(std::filesystem::exists(cwd.Path() / "Data/Scripts/dll/temp/old.so"));
}

TEST_F(SysWindowTest, EditorScratchFolderIsRemovedWithTheEditorFlag) {
    qwtest::TempDir cwd;
    qwtest::ScopedCwd inCwd(cwd.Path());
    cwd.Write("Data/Scripts/dll/temp/old.so", "x");
    QWEngine::editor = true;
    const bool opened = OpenHidden();
    // The flag is static and outlives the test, so it is reset before the ASSERT, which would
    // return early on failure.
    QWEngine::editor = false;
    ASSERT_TRUE(opened) << qwtest::kNoContext;
    EXPECT_FALSE(std::filesystem::exists(cwd.Path() / "Data/Scripts/dll/temp"));
    EXPECT_TRUE(std::filesystem::exists(cwd.Path() / "Data/Scripts/dll"));
}

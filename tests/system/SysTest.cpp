#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include "../core/TestHome.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "platform/MessageBox.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "editor/ImGuiLayer.h"
#include "graphics/QWCameraController.h"
#include "graphics/Texture.h"
#include "support/EngineHarness.h"

namespace {

// The system module registered, no window; the options and the camera controller are there but
// not registered.
class SysAlone : public testing::Test {
protected:
    qwtest::TestHome home;
    QWOptions options;          // outlives the harness
    QWCameraController cameras; // outlives the harness
    qwtest::EngineHarness engine{qwtest::Modules<QWSys>()};
    QWSys& sys = engine.Get<QWSys>();
};

// System, options and camera controller registered, no window.
class SysTest : public SysAlone {
protected:
    SysTest() {
        engine.Add(options);
        engine.Add(cameras);
    }
};

} // namespace

TEST_F(SysTest, CameraZoomMapsTheReferenceResolution) {
    struct Case {
        float width, height, zoomX, zoomY;
    };
    const Case cases[] = {
        {1920, 1080, 1.0f, 1.0f}, {1280, 720, 1.5f, 1.5f}, {3840, 2160, 0.5f, 0.5f},
        {960, 540, 2.0f, 2.0f},   {1920, 540, 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        sys.SetCameraZoom(glm::vec2(c.width, c.height));
        EXPECT_FLOAT_EQ(cameras.GetBaseZoom().x, c.zoomX) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(cameras.GetBaseZoom().y, c.zoomY) << c.width << "x" << c.height;
    }
    // A size with a zero or negative side never divides: the zoom stays.
    for (glm::vec2 bad : {glm::vec2(0, 1080), glm::vec2(1920, 0), glm::vec2(-5, 10)}) {
        sys.SetCameraZoom(bad);
        EXPECT_FLOAT_EQ(cameras.GetBaseZoom().x, 1.0f);
        EXPECT_FLOAT_EQ(cameras.GetBaseZoom().y, 2.0f);
    }
}

TEST_F(SysAlone, ZoomAndFullscreenNeedNoOtherModules) {
    const glm::vec2 zoom = cameras.GetBaseZoom();
    sys.SetCameraZoom(glm::vec2(1280, 720));
    sys.setResolution(glm::vec2(1280, 720));
    // The size is kept; the camera controller, not registered, is never reached.
    EXPECT_EQ(sys.getResolution(), glm::vec2(1280, 720));
    EXPECT_EQ(cameras.GetBaseZoom(), zoom);
    sys.setFullscreen(true);
    EXPECT_TRUE(sys.IsFullscreen());
    EXPECT_FALSE(options.UserCursorClipSaved());
    sys.setFullscreen(false);
    EXPECT_FALSE(sys.IsFullscreen());

    // Registered, the controller follows the next size.
    engine.Add(cameras);
    sys.SetCameraZoom(glm::vec2(960, 540));
    EXPECT_EQ(cameras.GetBaseZoom(), glm::vec2(2.0f, 2.0f));
}

TEST_F(SysTest, ResolutionWithoutWindowStoresSizeAndZoom) {
    sys.setResolution(glm::vec2(1280.7f, 720.2f));
    EXPECT_EQ(sys.getResolution(), glm::vec2(1280, 720));
    EXPECT_FLOAT_EQ(cameras.GetBaseZoom().x, 1920.0f / 1280.7f);

    sys.setResolution(glm::vec2(0, 720));
    EXPECT_EQ(sys.getResolution(), glm::vec2(1280, 720));
}

TEST_F(SysTest, DebugKeysNeedDebugOn) {
    options.debugOn = false;
    for (int key : {QWSys::KeyGrave, QWSys::KeyInsert, QWSys::KeyRightBracket})
        sys.HandleDebugKey(key);
    EXPECT_EQ(sys.GetGuiLayer(), nullptr);
    EXPECT_FALSE(sys.IsFullscreen());
    EXPECT_EQ(sys.getResolution(), glm::vec2(0, 0));

    options.debugOn = true;
    struct Case {
        int key;
        glm::vec2 size;
    };
    for (const Case& c : {Case{QWSys::KeyRightBracket, {1920, 1080}}, Case{QWSys::KeyLeftBracket, {1280, 720}},
                          Case{QWSys::KeyEqual, {3840, 2160}}}) {
        sys.HandleDebugKey(c.key);
        EXPECT_EQ(sys.getResolution(), c.size) << c.key;
    }
    sys.HandleDebugKey(QWSys::KeyInsert);
    EXPECT_TRUE(sys.IsFullscreen());
}

TEST_F(SysTest, EditorAttachesOnceFreezesTheClockAndWarnsOnce) {
    options.debugOn = true;
    QWMessageBoxClearRecord();
    testing::internal::CaptureStdout();
    sys.HandleDebugKey(QWSys::KeyGrave);
    const std::string warning = testing::internal::GetCapturedStdout();
    const std::string text =
        "If you are running in a directory that requires admin permissions, editor functionality will be reduced.";
    EXPECT_NE(warning.find("WARNING: " + text + "\n"), std::string::npos) << warning;
    ASSERT_EQ(QWMessageBoxRecord().size(), 1u);
    EXPECT_EQ(QWMessageBoxRecord()[0].caption, "WARNING");
    EXPECT_EQ(QWMessageBoxRecord()[0].text, text);
    ImGuiLayer* layer = sys.GetGuiLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetParent(), &QWEngine::Instance());
    EXPECT_TRUE(QWEngine::editor);
    EXPECT_TRUE(Time::IsFrozen());
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NE(cameras.GetCamera("editor"), nullptr);
    EXPECT_FALSE(QWSys::CursorShown());

    sys.HandleDebugKey(QWSys::KeyGrave);
    EXPECT_EQ(QWMessageBoxRecord().size(), 1u) << "the warning is shown once";
    EXPECT_EQ(sys.GetGuiLayer(), layer);
    delete layer;
    sys.GetGuiLayer() = nullptr;
}

TEST_F(SysTest, ConsoleOpensOnce) {
    // Opening the console clears the error state earlier writes left on the standard output; once
    // open, the key does nothing more.
    ASSERT_FALSE(QWSys::ConsoleOpen());
    options.debugOn = false;
    std::cout.setstate(std::ios::failbit);
    sys.HandleDebugKey(QWSys::KeyMinus);
    EXPECT_FALSE(QWSys::ConsoleOpen());
    EXPECT_TRUE(std::cout.fail());

    options.debugOn = true;
    sys.HandleDebugKey(QWSys::KeyMinus);
    EXPECT_TRUE(QWSys::ConsoleOpen());
    EXPECT_TRUE(std::cout.good());

    std::cout.setstate(std::ios::failbit);
    sys.HandleDebugKey(QWSys::KeyMinus);
    EXPECT_TRUE(QWSys::ConsoleOpen());
    EXPECT_TRUE(std::cout.fail());
    std::cout.clear();
}

TEST_F(SysTest, AddTaskRunsOnThePool) {
    std::atomic<int> ran{0};
    for (int i = 0; i < 8; ++i)
        sys.AddTask([&ran] { ++ran; });
    for (int i = 0; i < 500 && ran.load() < 8; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(ran.load(), 8);
    sys.Shutdown();
}

// From Init to Shutdown textures decode on the module's workers, unless that is turned off: then the
// runner in place is left as it is.
TEST_F(SysTest, TexturesDecodeOnTheWorkersUnlessTurnedOff) {
    int recorded = 0;
    const auto record = [&recorded](std::function<void()>) { ++recorded; };
    for (bool onWorkers : {true, false}) {
        SCOPED_TRACE(onWorkers ? "on the workers" : "turned off");
        QWSys::texturesOnWorkers = onWorkers;
        Texture::SetTaskRunner(record);
        recorded = 0;
        QWSys system; // workers of its own: a stopped pool never starts again
        system.Init();
        Texture during("Data/Textures/debugRect.png");
        during.WaitForDecode();
        EXPECT_EQ(recorded, onWorkers ? 0 : 1);
        system.Shutdown();
        // Shutdown leaves the texture's own runner, or the one in place when turned off.
        Texture after("Data/Textures/debugRect.png");
        after.WaitForDecode();
        EXPECT_EQ(recorded, onWorkers ? 0 : 2);
    }
    QWSys::texturesOnWorkers = true;
    Texture::SetTaskRunner(nullptr);
}

#include <gtest/gtest.h>

#include <string>

#include "../core/TestHome.h"
#include "audio/SizedWindow.h"
#include "core/QWEngine.h"
#include "core/WindowPort.h"
#include "graphics/FrameBuffer.h"
#include "graphics/QWGfx.h"
#include "graphics/QWRenderer.h"
#include "system/QWSys.h"
#include "support/EngineHarness.h"
#include "support/GLTestContext.h"

namespace {

// A window of a size the test sets that counts how often each of its sizes is read.
struct CountingWindow : SizedWindow {
    CountingWindow() {
        width = 640;
        height = 360;
    }
    void GetSize(int& w, int& h) const override {
        ++windowReads;
        SizedWindow::GetSize(w, h);
    }
    void GetFramebufferSize(int& w, int& h) const override {
        ++reads;
        SizedWindow::GetSize(w, h);
    }
    // The drawable size and the size in window units.
    mutable int reads = 0;
    mutable int windowReads = 0;
};

// The system, graphics and renderer modules in real frames of the engine, on a counting window.
class FrameSizeGL : public qwtest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WindowPort::slot.Install(&window);
    }
    // One engine frame; gives how often the window's drawable size was read in it.
    int Frame() {
        const int before = window.reads, windowBefore = window.windowReads;
        testing::internal::CaptureStdout();
        QWEngine::Instance().Update(0.0f);
        testing::internal::GetCapturedStdout();
        EXPECT_LE(window.windowReads - windowBefore, 1) << "the size in window units, read when first asked";
        return window.reads - before;
    }
    std::string Seen() {
        const glm::vec2 resolution = sys.getResolution();
        const FrameBuffer* scene = gfx.GetFrameBuffer("sceneBuffer");
        const glm::vec2 buffer = scene != nullptr ? scene->GetDimensions() : glm::vec2(0.0f);
        return "system " + Size(resolution.x, resolution.y) + ", buffers " + Size(buffer.x, buffer.y) + ", renderer " +
               Size(static_cast<float>(renderer.mWidth), static_cast<float>(renderer.mHeight));
    }
    static std::string Size(float w, float h) {
        return std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    }

    qwtest::TestHome home;
    CountingWindow window; // outlives the harness
    qwtest::EngineHarness engine{qwtest::Modules<QWSys, QWGfx, QWRenderer>()};
    QWSys& sys = engine.Get<QWSys>();
    QWGfx& gfx = engine.Get<QWGfx>();
    QWRenderer& renderer = engine.Get<QWRenderer>();
};

} // namespace

TEST_F(FrameSizeGL, EachFrameReadsTheSizeOnceAndTheModulesFollowIt) {
    struct Step {
        int width, height;
        const char* seen;
    };
    // The window opens, is resized twice, and goes back to a size it had.
    const Step steps[] = {
        {640, 360, "system 640x360, buffers 640x360, renderer 640x360"},
        {320, 180, "system 320x180, buffers 320x180, renderer 320x180"},
        {800, 200, "system 800x200, buffers 800x200, renderer 800x200"},
        {640, 360, "system 640x360, buffers 640x360, renderer 640x360"},
    };
    for (const Step& step : steps) {
        window.width = step.width;
        window.height = step.height;
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(Frame(), 1) << step.seen << ", frame " << frame;
        EXPECT_EQ(Seen(), step.seen);
    }
}

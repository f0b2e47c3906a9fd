/*
 * Tests what QWGfx does on the CPU, without a window or GL context: sorting submissions into
 * queues, computing line transforms, and pausing and resuming settings through events. A frame
 * starts with BeginRender, which empties the queues, the debug lists and the point lights;
 * submissions then gather, and EndRender leaves them in place until the next BeginRender. The
 * tests read the queues through their accessors to see this. Event callbacks and the point-light
 * buffer are shared across the process, so some tests also check that nothing is left over in
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/EventList.h"
#include "graphics/DebugDraw.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/QWGfx.h"
#include "support/EngineHarness.h"

namespace {

// The frame field serves only as a tag here, so that Order can tell entries apart after sorting.
RenderData Entry(int layer, int tag, bool transparent = false, bool ui = false) {
    RenderData data;
    data.uiLayer = layer;
    data.frame = tag;
    data.transparent = transparent;
    data.isUI = ui;
    return data;
}

// Returns the tags in the queue's own iteration order, which is the order the tests compare.
std::vector<int> Order(const RenderQueue& queue) {
    std::vector<int> tags;
    for (const auto& [key, data] : queue)
        tags.push_back(data.frame);
    return tags;
}

} // namespace

TEST(GfxQueues, EntriesGoToTheirQueueInKeyThenSubmissionOrder) {
    QWGfx gfx;
    gfx.AddRenderCall(Entry(0, 1));
    gfx.AddRenderCall(Entry(5, 2));
    gfx.AddRenderCall(Entry(0, 3));
    gfx.AddRenderCall(Entry(-3, 4));
    gfx.AddRenderCall(Entry(0, 5));
    gfx.AddRenderCall(Entry(-10, 6, true));
    gfx.AddRenderCall(Entry(2, 7, true));
    gfx.AddRenderCall(Entry(2, 8, true, true)); // UI wins over transparent
    gfx.AddRenderCall(Entry(1, 9, false, true));
    gfx.AddRenderCall(Entry(1, 10, false, true));

    // The layers of tags 1 to 5 are 0, 5, 0, -3, 0. Sorted, -3 comes first (tag 4), then the three
    // zeros in the order they were added (1, 3, 5), then 5 (tag 2).
    EXPECT_EQ(Order(gfx.SceneQueue()), (std::vector<int>{4, 1, 3, 5, 2}));
    EXPECT_EQ(Order(gfx.TransparentQueue()), (std::vector<int>{6, 7}));
    // Tag 8 was added before 9 and 10, but its layer 2 puts it after their layer 1.
    EXPECT_EQ(Order(gfx.UIQueue()), (std::vector<int>{9, 10, 8}));
}

TEST(GfxQueues, EntriesAreCopiesWithTheirOutlineAndShader) {
    QWGfx gfx;
    RenderData data = Entry(0, 1);
    data.shader = "glow";
    data.outline.enabled = true;
    data.outline.outlines.push_back({glm::vec4(1, 0, 0, 1), 2.0f});
    gfx.AddRenderCall(data);
    // Changing the original after submission must not reach the queue, so callers may reuse one
    // RenderData for several calls.
    data.shader.clear();
    data.outline.outlines.clear();
    const RenderData& queued = gfx.SceneQueue().begin()->second;
    EXPECT_EQ(queued.shader, "glow");
    ASSERT_EQ(queued.outline.outlines.size(), 1u);
    EXPECT_EQ(queued.outline.outlines[0].second, 2.0f);
}

TEST(GfxQueues, DebugSubmissionsKeepTheirOrder) {
    QWGfx gfx;
    glm::vec4 end(3, 4, 0, 1);
    gfx.AddLineRenderCall(glm::vec4(0, 0, 0, 1), end, glm::vec4(1), 2.0f, true);
    gfx.AddLineRenderCall(glm::vec4(1, 1, 0, 1), end, glm::vec4(0.5f), 1.0f, false);
    gfx.AddDebugRenderCall(glm::mat4(2.0f), ColliderType::Circle, glm::vec4(1));
    ASSERT_EQ(gfx.DebugLines().size(), 2u);
    EXPECT_TRUE(gfx.DebugLines()[0].fixedLength);
    EXPECT_EQ(gfx.DebugLines()[1].start, glm::vec4(1, 1, 0, 1));
    ASSERT_EQ(gfx.DebugShapes().size(), 1u);
    EXPECT_EQ(gfx.DebugShapes()[0].type, ColliderType::Circle);
}

TEST(GfxQueues, BeginRenderEmptiesEveryQueueAndList) {
    QWGfx gfx;
    glm::vec4 end(1, 0, 0, 0);
    gfx.AddRenderCall(Entry(0, 1));
    gfx.AddRenderCall(Entry(0, 2, true));
    gfx.AddRenderCall(Entry(0, 3, false, true));
    gfx.AddLineRenderCall(glm::vec4(0), end, glm::vec4(1), 1, false);
    gfx.AddDebugRenderCall(glm::mat4(1), ColliderType::Square, glm::vec4(1));
    // Works on a bare QWGfx that was never initialised, with one entry waiting in each queue and
    // list.
    gfx.BeginRender();
    EXPECT_TRUE(gfx.SceneQueue().empty());
    EXPECT_TRUE(gfx.TransparentQueue().empty());
    EXPECT_TRUE(gfx.UIQueue().empty());
    EXPECT_TRUE(gfx.DebugLines().empty());
    EXPECT_TRUE(gfx.DebugShapes().empty());
}

namespace {

// One line with its expected placement. A length of 0 means that the line has no direction, and
// its angle is then not checked.
struct LineCase {
    glm::vec4 start, end;
    float width;
    bool fixed;
    glm::vec2 centre;
    float length, angle;
};

} // namespace

TEST(GfxLines, TransformStretchesAUnitQuadAlongTheLine) {
    const float angle34 = std::atan2(4.0f, 3.0f);
    // The first two cases differ only in the fixed flag. Unfixed, the line from (0, 0) to (3, 4)
    // has length 5 and its centre at the midpoint (1.5, 2). Fixed, the length is 69 whatever the
    // distance, and the centre lies half of that along the direction: 34.5 * (0.6, 0.8) = (20.7,
    // 27.6).
    const LineCase cases[] = {
        {{0, 0, 0, 1}, {3, 4, 0, 1}, 2, true, {20.7f, 27.6f}, 69, angle34},
        {{0, 0, 0, 1}, {3, 4, 0, 1}, 2, false, {1.5f, 2}, 5, angle34},
        {{10, 10, 0, 1}, {10, 0, 0, 1}, 1, false, {10, 5}, 10, -1.5707964f},
        // z and w take part in the length, not in the placement.
        {{0, 0, 0, 0}, {3, 0, 4, 0}, 1, false, {1.5f, 0}, 5, 0},
        // No direction: a fixed line stays at its start without NaN.
        {{7, 8, 0, 1}, {7, 8, 0, 1}, 3, true, {7, 8}, 0, 0},
        {{7, 8, 0, 1}, {7, 8, 0, 1}, 3, false, {7, 8}, 0, 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.end.x << "," << c.end.y << " fixed " << c.fixed);
        const glm::mat4 m =
            QWGfx::CalculateLineTransform(LineRenderData{c.start, c.end, glm::vec4(1), c.width, c.fixed});
        // Checked first and with ASSERT, so a NaN stops the test here instead of showing up as
        // several confusing near-misses below.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                ASSERT_FALSE(std::isnan(m[col][row]));
        // The unit quad is centred on the origin, so the image of the origin is the middle of the
        // line.
        const glm::vec4 centre = m * glm::vec4(0, 0, 0, 1);
        EXPECT_NEAR(centre.x, c.centre.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-3f);
        // With w = 0 the translation drops out, leaving only the scaled and turned x axis: its
        // length is the line's length and its direction the line's angle.
        const glm::vec4 along = m * glm::vec4(1, 0, 0, 0);
        EXPECT_NEAR(glm::length(glm::vec2(along)), c.length, 1e-3f);
        if (c.length > 0) {
            EXPECT_NEAR(std::atan2(along.y, along.x), c.angle, 1e-5f);
        }
        const glm::vec4 across = m * glm::vec4(0, 1, 0, 0);
        // The width must hold even for a line of length 0.
        EXPECT_NEAR(glm::length(glm::vec2(across)), c.width, 1e-4f);
    }
}

TEST(GfxSettings, PauseAndResumeVignetteAndLighting) {
    QWGfx gfx;
    EXPECT_EQ(gfx.GetRenderSettings().desaturation, 1.0f);
    EXPECT_EQ(gfx.GetRenderSettings().alpha, 1.0f);
    gfx.SetVignetteValue(0.4f);
    gfx.PauseVignette(0);
    EXPECT_EQ(gfx.GetVignetteValue(), 0.0f);
    gfx.ResumeVignette(0);
    // The value from before the pause comes back, so pausing has to store it before setting 0.
    EXPECT_EQ(gfx.GetVignetteValue(), 0.4f);

    gfx.SetRunLighting(false);
    gfx.PauseLighting(0);
    gfx.ResumeLighting(0);
    // Resuming switches lighting on even though it was off before the pause: the earlier state is
    // not restored, and only LightingOff prevents it.
    EXPECT_TRUE(gfx.GetRunLighting());
    // LightingOff() returns a reference, so this assignment changes the flag inside the module.
    gfx.LightingOff() = true;
    gfx.PauseLighting(0);
    gfx.ResumeLighting(0);
    EXPECT_FALSE(gfx.GetRunLighting());
}

TEST(GfxSettings, InitSubscribesOnceAndShutdownUnsubscribes) {
    {
        qwtest::EngineHarness engine;
        QWGfx& gfx = engine.Add<QWGfx>();
        gfx.Init();
        // A second Init must not subscribe again. A pause callback that ran twice could store the
        // already zeroed vignette, and the 0.7 expected after resuming would be lost.
        gfx.Init();
        gfx.SetVignetteValue(0.7f);
        EventList::PauseGameEvent().Invoke(0);
        EXPECT_EQ(gfx.GetVignetteValue(), 0.0f);
        EXPECT_FALSE(gfx.GetRunLighting());
        EventList::ResumeGameEvent().Invoke(0);
        EXPECT_EQ(gfx.GetVignetteValue(), 0.7f);
        EXPECT_TRUE(gfx.GetRunLighting());
        gfx.Shutdown();
        for (const char* name : {"PauseVignette", "PauseLighting"})
            EXPECT_FALSE(EventList::PauseGameEvent().HasCallback(name)) << name;
        for (const char* name : {"ResumeVignette", "ResumeLighting"})
            EXPECT_FALSE(EventList::ResumeGameEvent().HasCallback(name)) << name;
        // Subscribes again without a Shutdown, so that the end of this scope tests the clean-up
        // done by destruction alone.
        gfx.Init();
    }
    // A module that goes away takes its callbacks with it.
    EXPECT_FALSE(EventList::PauseGameEvent().HasCallback("PauseVignette"));
}

// Tools and tests run the module without a window: no frame buffers, no context.
TEST(GfxWithoutContext, TheFrameAndEveryDrawDoNothing) {
    qwtest::EngineHarness engine;
    QWGfx& gfx = engine.Add<QWGfx>();
    gfx.Init();
    // The rest of the test only means something without frame buffers, hence ASSERT.
    ASSERT_EQ(gfx.GetFrameBuffer("sceneBuffer"), nullptr);
    glm::vec4 end(1, 0, 0, 1);
    gfx.BeginRender();
    gfx.AddRenderCall(Entry(0, 1));
    gfx.AddRenderCall(Entry(0, 2, true));
    gfx.AddRenderCall(Entry(0, 3, false, true));
    gfx.AddDebugRenderCall(glm::mat4(1.0f), ColliderType::Square, glm::vec4(1));
    gfx.AddLineRenderCall(glm::vec4(0), end, glm::vec4(1), 1.0f, false);
    EXPECT_NO_THROW(gfx.EndRender());
    // EndRender draws nothing here and does not empty the queue either; that is left to the next
    // BeginRender.
    EXPECT_EQ(gfx.SceneQueue().size(), 1u);
    EXPECT_NO_THROW(gfx.Render(Entry(0, 4)));
    EXPECT_NO_THROW(gfx.RenderDebug(glm::mat4(1.0f), ColliderType::Circle, glm::vec4(1)));
    EXPECT_NO_THROW(gfx.RenderOutline(nullptr, nullptr, glm::mat4(1.0f), 0, glm::vec4(1), DrawOrderDefault,
                                      {glm::vec4(1), 1.0f}, false, false));
    EXPECT_NO_THROW(gfx.RenderToMainFramebuffer(Entry(0, 5), true));
    EXPECT_NO_THROW(gfx.RenderLight(glm::vec2(0), 1.0f, 0.5f, glm::vec4(1)));
    // Immediate debug lines and points would end the process inside the GL loader.
    DrawDebugLine({0, 0}, {480, 270}, 1.0f);
    DrawDebugPoint({0.1f, 0.1f}, 2.0f);
    DebugBezier curve;
    curve.SetPoints({0, 0}, {0, 100}, {100, 100}, {100, 0});
    curve.Draw();
    gfx.Shutdown();
}

// Without a polymap (or with lighting off) the point-light pass never runs: the lights a frame
// submits are dropped at the start of the next, never carried on.
TEST(GfxWithoutContext, PointLightsOfAFrameDoNotPileUp) {
    qwtest::EngineHarness engine;
    QWGfx gfx;
    // A single shared instance, so the first pass of the loop also checks that lights from earlier
    // tests are dropped.
    PointLightBuffer& lights = PointLightBuffer::Instance();
    for (int frame = 0; frame < 5; ++frame) {
        gfx.BeginRender();
        EXPECT_TRUE(lights.WorldLights().empty()) << frame;
        lights.AddLight(glm::vec3(static_cast<float>(frame), 0, 1), glm::vec3(1), 2.0f);
        gfx.EndRender();
        // The light must survive EndRender. A count of 1 in each frame, with the position of that
        // frame, shows that lights neither pile up nor go stale.
        ASSERT_EQ(lights.WorldLights().size(), 1u) << frame;
        EXPECT_EQ(lights.WorldLights()[0].position.x, static_cast<float>(frame));
    }
    // Drops the last frame's light as well, leaving the shared buffer empty for later tests.
    gfx.BeginRender();
    EXPECT_TRUE(lights.WorldLights().empty());
}

#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "graphics/QWGfx.h"
#include "world/Physics.h"

using namespace worldtest;

namespace {
constexpr int kF1 = 290;
}

// The velocity line follows the graphics module's switch, taken at the body's update.
struct VelocityLine : ::testing::Test, qwtest::InputFixtureBase {
    void SetUp() override { options.debugOn = true; }
    // One frame: input, the layer's update and draw, then the end of the frame.
    void FrameWith(std::set<int> keys) {
        Frame([&] { backend.keys = keys; });
        gfx.BeginRender();
        world.ecs.Update();
        world.ecs.Draw();
        lines = gfx.DebugLines();
        gfx.EndRender();
    }
    WorldStore world;
    QWOptions& options = world.engine.Add<QWOptions>();
    QWGfx& gfx = world.engine.Add<QWGfx>();
    std::vector<LineRenderData> lines;
};

TEST_F(VelocityLine, ShowsOneSecondOfMotionWhileSwitchedOn) {
    const unsigned id = world.Placed({10, 20});
    Physics& body = world.Add<Physics>(id);
    Physics& resting = world.Add<Physics>(world.Placed({0, 0}));
    (void)resting;
    FrameWith({});
    EXPECT_TRUE(lines.empty());

    FrameWith({kF1}); // switched on at the end of this frame
    ASSERT_TRUE(gfx.VelocityDebugDrawEnabled());
    body.Velocity() = {30, -40};
    FrameWith({});
    ASSERT_EQ(lines.size(), 1u); // a body at rest draws nothing
    const vector2D at = world.ecs.GetComponent<Transform>(id).Translation();
    EXPECT_EQ(lines[0].start, glm::vec4(at.x, at.y, 0, 1));
    EXPECT_EQ(lines[0].end, glm::vec4(at.x + 30, at.y - 40, 0, 1));
    EXPECT_EQ(lines[0].color, glm::vec4(0.5f, 1, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(lines[0].width, 6.9f);
}

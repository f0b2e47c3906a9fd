// The values the renderer's passes give their programs, without OpenGL.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics/RenderMath.h"

namespace {

// The scale is 2 / width and 2 / height without translation, so the world origin sits in the
// middle of the window. The last argument selects the sign of y.
TEST(RenderMath, ProjectionCoversTheWindowAndFlipsY) {
    const glm::mat4 down = RenderMath::Projection(1920, 1080, false);
    EXPECT_FLOAT_EQ(down[0][0], 2.0f / 1920.0f);
    EXPECT_FLOAT_EQ(down[1][1], -2.0f / 1080.0f);
    EXPECT_FLOAT_EQ(down[2][2], -1.0f);
    EXPECT_FLOAT_EQ(down[3][3], 1.0f);
    EXPECT_FLOAT_EQ(down[3][0], 0.0f);
    EXPECT_FLOAT_EQ(down[3][1], 0.0f);
    EXPECT_FLOAT_EQ(RenderMath::Projection(1920, 1080, true)[1][1], 2.0f / 1080.0f);

    // A window corner lands on the clip-space corner.
    const glm::vec4 corner = down * glm::vec4(960.0f, 540.0f, 0.0f, 1.0f);
    // 960 * 2 / 1920 = 1, and 540 * -2 / 1080 = -1.
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);

    // Before the window size is known nothing becomes infinite.
    const glm::mat4 none = RenderMath::Projection(0, 0, false);
    // A size of zero gives a scale of zero instead of a division by zero.
    EXPECT_FLOAT_EQ(none[0][0], 0.0f);
    EXPECT_FLOAT_EQ(none[1][1], 0.0f);
}

TEST(RenderMath, FullScreenModelScalesTheUnitQuad) {
    const glm::mat4 up = RenderMath::FullScreenModel(800, 600, false);
    EXPECT_FLOAT_EQ(up[0][0], 800.0f);
    EXPECT_FLOAT_EQ(up[1][1], 600.0f);
    EXPECT_FLOAT_EQ(up[2][2], 1.0f);
    // The flag turns the quad upside down by negating its height.
    EXPECT_FLOAT_EQ(RenderMath::FullScreenModel(800, 600, true)[1][1], -600.0f);
}

TEST(RenderMath, FrameOffsetsOfASheet) {
    struct Case {
        int cols, rows, frame;
        glm::vec2 offset;
    };
    // The offset is column / cols and row / rows + 1. Frame 5 of a 4 x 2 sheet is column 1, row 1,
    // giving 0.25 and 0.5 + 1. A sheet without columns or rows gives zero for both, without the
    // added 1.
    const Case cases[] = {
        {4, 2, 5, {0.25f, 1.5f}},
        {4, 2, 0, {0.0f, 1.0f}},
        {4, 2, 3, {0.75f, 1.0f}},
        {1, 1, 0, {0.0f, 1.0f}},
        {3, 3, 7, {1.0f / 3.0f, 2.0f / 3.0f + 1.0f}},
        {0, 2, 5, {0.0f, 0.0f}},
        {4, 0, 5, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << "x" << c.rows << " frame " << c.frame);
        const glm::vec2 offset = RenderMath::FrameOffset(c.cols, c.rows, c.frame);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
    }
}

TEST(RenderMath, DepthValuesOfTheDrawOrders) {
    // Orders 0 to 2 have their own depths; 3 and -1 stand for unknown values, which fall back to
    // 0. Scene and outline differ only at order 1, 0.99 against 1.
    const int orders[] = {0, 1, 2, 3, -1};
    const float scene[] = {0.0f, 0.99f, -1.0f, 0.0f, 0.0f};
    const float outline[] = {0.0f, 1.0f, -1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(RenderMath::SceneInputZ(orders[i]), scene[i]) << orders[i];
        EXPECT_FLOAT_EQ(RenderMath::OutlineInputZ(orders[i]), outline[i]) << orders[i];
    }
    EXPECT_FLOAT_EQ(RenderMath::ZOffset(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(RenderMath::ZOffset(2.5f), 2.5f);
    // A depth offset that is not a number counts as none.
    EXPECT_FLOAT_EQ(RenderMath::ZOffset(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(RenderMath, ShaderClockRunsOnEditorTimeWhileGameTimeStands) {
    // The second argument is the game's time step and wins when it is not zero: 1 + 0.02, ignoring
    // the 0.5. At zero the third is added instead.
    EXPECT_FLOAT_EQ(RenderMath::AdvanceClock(1.0f, 0.02f, 0.5f), 1.02f);
    EXPECT_FLOAT_EQ(RenderMath::AdvanceClock(1.0f, 0.0f, 0.016f), 1.016f);
    EXPECT_FLOAT_EQ(RenderMath::AdvanceClock(1.0f, 0.0f, 0.0f), 1.0f);
}

TEST(RenderMath, PointLightCopyKeepsTheNewestAndStopsAtTheBufferSize) {
    std::vector<PointLightRecord> lights(kMaxPointLights + 20);
    // Each radius holds its index, so a copied record shows where it came from.
    for (size_t i = 0; i < lights.size(); ++i)
        lights[i].radius = static_cast<float>(i);
    // One record more than the buffer, to see that nothing is written past it.
    std::vector<PointLightRecord> mapped(kMaxPointLights + 1);
    // A marker in the extra record; it must still be there after the copy.
    mapped.back().radius = -7.0f;
    EXPECT_EQ(RenderMath::CopyPointLights(mapped.data(), lights), kMaxPointLights);
    // The last hundred submitted, in their order.
    EXPECT_FLOAT_EQ(mapped[0].radius, 20.0f);
    EXPECT_FLOAT_EQ(mapped[kMaxPointLights - 1].radius, static_cast<float>(kMaxPointLights + 19));
    EXPECT_FLOAT_EQ(mapped.back().radius, -7.0f);

    lights.resize(3);
    // Fewer lights than the buffer holds are all copied, and the return value is the number
    // written.
    EXPECT_EQ(RenderMath::CopyPointLights(mapped.data(), lights), 3u);
    EXPECT_EQ(RenderMath::CopyPointLights(mapped.data(), {}), 0u);
    // Without a destination nothing is written and the count is 0, even though lights are waiting.
    EXPECT_EQ(RenderMath::CopyPointLights(nullptr, lights), 0u);
}

} // namespace

/*
 * Checks the arithmetic behind debug lines and Bezier curves without drawing anything. The line
 * tests build a projection times camera matrix for a fixed 1920 by 1080 size and compare the
 * resulting clip positions. The curve tests fill a DebugBezier and read the list Segments()
 * returns, in which curve pieces come first, then normals, then control segments. The checks by
 * index depend on that order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/QWRenderer.h"

namespace {

glm::mat4 ProjectionTimesCamera(const Camera& camera) {
    QWRenderer renderer;
    renderer.mWidth = 1920;
    renderer.mHeight = 1080;
    return renderer.GetProjection(false) * camera.GetTranslationMat4();
}

} // namespace

TEST(DebugLines, PointsArePixelsFromTheCentreWhateverTheCamera) {
    Camera camera;
    // Half the size is 960 by 540, so 480 / 960 gives 0.5 and 270 / 540 gives 0.5, negated because
    // y points down here.
    EXPECT_EQ(DebugLinePoint({480, 270}, ProjectionTimesCamera(camera)), glm::vec2(0.5f, -0.5f));
    camera.SetTranslationXY(300, -200);
    camera.SetZoomXY(3, 3);
    // Moving and zooming the camera must cancel out completely: the comparison is exact, with no
    // tolerance.
    EXPECT_EQ(DebugLinePoint({480, 270}, ProjectionTimesCamera(camera)), glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(DebugLinePoint({-960, 0}, ProjectionTimesCamera(camera)), glm::vec2(-1.0f, 0.0f));
}

TEST(DebugLines, RendererProjectionFlipsOnlyY) {
    QWRenderer renderer;
    renderer.mWidth = 1920;
    renderer.mHeight = 1080;
    const glm::mat4 down = renderer.GetProjection(false);
    const glm::mat4 up = renderer.GetProjection(true);
    EXPECT_FLOAT_EQ(down[0][0], 2.0f / 1920);
    EXPECT_FLOAT_EQ(down[1][1], -2.0f / 1080);
    EXPECT_FLOAT_EQ(up[1][1], 2.0f / 1080);
    EXPECT_EQ(down[2][2], -1.0f);
    // No translation, so pixel (0, 0) stays at the centre of the screen.
    EXPECT_EQ(down[3], glm::vec4(0, 0, 0, 1));
}

TEST(DebugCurves, SegmentsFollowTheFlags) {
    const glm::vec2 p0(0, 0), p1(0, 100), p2(100, 100), p3(100, 0);
    struct Case {
        bool curve, normals;
        size_t points;
        size_t expected;
    };
    // A curve has 101 pieces and 101 normals. The 2 control segments come with the curve flag, not
    // with the normals flag. A fifth point adds nothing, and three points are too few for a curve,
    // which leaves one segment.
    const Case cases[] = {
        {true, false, 4, 101 + 2}, {true, true, 4, 101 + 101 + 2}, {false, true, 4, 101},
        {false, false, 4, 0},      {true, false, 5, 101 + 2},      {true, true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curve << c.normals << " points " << c.points);
        DebugBezier curve;
        std::vector<glm::vec2> points = {p0, p1, p2, p3, glm::vec2(7, 7)};
        points.resize(c.points);
        curve.SetPoints(points);
        curve.SetDrawCurve(c.curve);
        curve.SetDrawNormals(c.normals);
        EXPECT_EQ(curve.Segments().size(), c.expected);
    }
}

TEST(DebugCurves, CurveRunsFromTheFirstPointSlightlyPastTheLast) {
    DebugBezier curve;
    curve.SetPoints({0, 0}, {0, 100}, {100, 100}, {100, 0});
    curve.SetWidth(3);
    curve.SetDrawNormals(true);
    const auto segments = curve.Segments();
    EXPECT_EQ(segments.front().from, glm::vec2(0, 0));
    EXPECT_EQ(segments.front().width, 3.0f);
    EXPECT_NEAR(segments[100].to.x, 100, 0.1f);
    // The curve runs past its end: at t = 1.01 these points give y = 300 * 1.01 * -0.01 = -3.03,
    // hence the wide tolerance.
    EXPECT_NEAR(segments[100].to.y, 0, 4.0f);
    // The first normal: tangent (0, 1) turned a quarter turn, length 10.
    EXPECT_EQ(segments[101].from, glm::vec2(0, 0));
    EXPECT_EQ(segments[101].to, glm::vec2(-10, 0));
    // Normals keep their own width and ignore the 3 set for the curve.
    EXPECT_EQ(segments[101].width, 2.0f);
    // The control segments close the list.
    EXPECT_EQ(segments[202].from, glm::vec2(0, 0));
    EXPECT_EQ(segments[202].to, glm::vec2(0, 100));
    EXPECT_EQ(segments[203].from, glm::vec2(100, 100));
}

TEST(DebugCurves, CoincidentControlPointsGiveNoNanNormals) {
    DebugBezier curve;
    // Four equal points give a zero tangent, and normalising that would divide by zero.
    curve.SetPoints({5, 5}, {5, 5}, {5, 5}, {5, 5});
    curve.SetDrawNormals(true);
    for (const auto& segment : curve.Segments()) {
        EXPECT_FALSE(std::isnan(segment.to.x));
        EXPECT_FALSE(std::isnan(segment.to.y));
    }
}

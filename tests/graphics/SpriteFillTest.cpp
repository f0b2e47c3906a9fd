// Where a sprite's quad lands and what its frame holds decide how much of it is drawn.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/SpriteFill.h"
#include "graphics/Texture.h"

namespace {

constexpr glm::vec2 kHalf{0.5f, 0.5f};
const glm::ivec2 kViewport{200, 100};

// The unit quad to clip space: scaled to `size` (clip units), turned by `degrees`, centred on `at`.
glm::mat4 Clip(glm::vec2 size, float degrees = 0.0f, glm::vec2 at = glm::vec2(0.0f)) {
    glm::mat4 clip = glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f));
    clip = glm::rotate(clip, glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(clip, glm::vec3(size, 1.0f));
}

struct Case {
    const char* what;
    glm::mat4 clip;
    bool covers;
    float pixelsPerTexel; // for a frame of 100 x 50 texels
};

const Case kCases[] = {
    // 2 clip units are 200 pixels across and 100 up.
    {"the view exactly", Clip({2.0f, 2.0f}), true, 2.0f},
    {"a larger quad", Clip({3.0f, 2.5f}), true, 2.5f},
    {"mirrored", Clip({-3.0f, 2.5f}), true, 2.5f},
    {"upside down", Clip({3.0f, -2.5f}), true, 2.5f},
    {"shifted off the left", Clip({3.0f, 3.0f}, 0.0f, {0.6f, 0.0f}), false, 3.0f},
    {"short of the top", Clip({3.0f, 1.9f}), false, 1.9f},
    {"turned, and large enough", Clip({4.0f, 4.0f}, 45.0f), true, 4.0f},
    {"turned, its corners cut the view's", Clip({2.5f, 2.5f}, 45.0f), false, 2.5f},
};

} // namespace

TEST(SpriteFill, AQuadCoversTheViewOnlyWhenEveryCornerOfTheViewIsInside) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpriteFill::CoversView(c.clip, kHalf), c.covers);
    }
}

TEST(SpriteFill, PixelsPerTexelAreTheLeastStretchInAnyDirection) {
    // A frame of 100 x 50 texels: one clip unit is 100 pixels across and 50 up, so the pixels per texel
    // along x are the size along x and along y the size along y.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.pixelsPerTexel > 0.0f && c.clip[0][1] == 0.0f) {
            EXPECT_NEAR(SpriteFill::PixelsPerTexel(c.clip, kHalf, kViewport, {100.0f, 50.0f}),
                        std::min(std::abs(c.clip[0][0]), std::abs(c.clip[1][1])), 1e-4f);
        }
    }
    // Squeezed along a diagonal, a quad is smaller there than along either of its sides.
    const glm::mat4 skew = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1)) *
                           glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 0.25f, 1.0f)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(-45.0f), glm::vec3(0, 0, 1));
    EXPECT_NEAR(SpriteFill::PixelsPerTexel(skew, kHalf, {100, 100}, {50.0f, 50.0f}), 0.25f, 1e-4f);
    EXPECT_EQ(SpriteFill::PixelsPerTexel(Clip({2.0f, 2.0f}), kHalf, kViewport, {0.0f, 50.0f}), 0.0f);
}

TEST(SpriteFill, AMagnifiedFrameIsTrimmedToItsColourAndATexelMore) {
    // A frame of 100 x 50 texels at texel (100, 50) of its texture, colour in texels 120..159 x 60..99.
    FrameCoverage coverage;
    coverage.lo = {120, 60};
    coverage.hi = {160, 100};
    const glm::vec2 origin{100.0f, 50.0f};
    const glm::vec2 size{100.0f, 50.0f};
    const SpriteFill big = SpriteFill::Plan(Clip({4.0f, 4.0f}), kHalf, kViewport, origin, size, &coverage, false, 1.0f);
    EXPECT_TRUE(big.magnified);
    EXPECT_TRUE(big.trimmed);
    EXPECT_FALSE(big.opaque);
    EXPECT_NEAR(big.lo.x, 0.19f, 1e-6f);
    EXPECT_NEAR(big.hi.x, 0.61f, 1e-6f);
    EXPECT_NEAR(big.lo.y, 0.18f, 1e-6f);
    EXPECT_FLOAT_EQ(big.hi.y, 1.0f);
    // The box: the pixels under the part (from 0.19 to 0.61 across, from the top down to 0.18) and one
    // more on every side, within the target. Centred 0.0137 right and up of the view's centre, the
    // part spans x -22.63..145.37 and y -49.3..114.7 (pixels from the lower left).
    const glm::mat4 centred = Clip({4.0f, 4.0f}, 0.0f, {0.0137f, 0.0137f});
    EXPECT_EQ(SpriteFill::Plan(centred, kHalf, kViewport, origin, size, &coverage, false, 1.0f).box,
              glm::ivec4(0, 0, 147, 100));
    // Its lower left corner 1.5 clip units further, the part spans x 127.37..295.37 and y 25.69..189.7.
    const glm::mat4 corner = Clip({4.0f, 4.0f}, 0.0f, {1.5137f, 1.5137f});
    EXPECT_EQ(SpriteFill::Plan(corner, kHalf, kViewport, origin, size, &coverage, false, 1.0f).box,
              glm::ivec4(126, 24, 200, 100));
    // Mirrored, the part lands on the other side of the quad's centre: x 7.37..175.37 rather than
    // -72.63..95.37.
    const glm::vec2 left{-0.4863f, 1.5137f};
    EXPECT_EQ(
        SpriteFill::Plan(Clip({-4.0f, 4.0f}, 0.0f, left), kHalf, kViewport, origin, size, &coverage, false, 1.0f).box,
        glm::ivec4(6, 24, 177, 100));
    EXPECT_EQ(
        SpriteFill::Plan(Clip({4.0f, 4.0f}, 0.0f, left), kHalf, kViewport, origin, size, &coverage, false, 1.0f).box,
        glm::ivec4(0, 24, 97, 100));
    // Off the target altogether, nothing is drawn.
    EXPECT_TRUE(SpriteFill::Plan(Clip({4.0f, 4.0f}, 0.0f, {-4.0f, 0.0f}), kHalf, kViewport, origin, size, &coverage,
                                 false, 1.0f)
                    .empty);

    // Drawn smaller than its texels the frame is drawn whole; opaque only when the whole texture is.
    coverage.opaque = true;
    const SpriteFill small =
        SpriteFill::Plan(Clip({0.5f, 0.5f}), kHalf, kViewport, origin, size, &coverage, false, 1.0f);
    EXPECT_FALSE(small.magnified);
    EXPECT_FALSE(small.trimmed);
    EXPECT_FALSE(small.opaque);
    EXPECT_TRUE(SpriteFill::Plan(Clip({0.5f, 0.5f}), kHalf, kViewport, origin, size, &coverage, true, 1.0f).opaque);
    // Faded, nothing is opaque; unknown, nothing is trimmed.
    EXPECT_FALSE(SpriteFill::Plan(Clip({4.0f, 4.0f}), kHalf, kViewport, origin, size, &coverage, true, 0.5f).opaque);
    const SpriteFill unknown =
        SpriteFill::Plan(Clip({4.0f, 4.0f}), kHalf, kViewport, origin, size, nullptr, true, 1.0f);
    EXPECT_FALSE(unknown.trimmed || unknown.opaque || unknown.empty);
    EXPECT_TRUE(unknown.magnified);
}

TEST(SpriteFill, AnUprightQuadPaintsThePixelsWhoseCentresItHolds) {
    struct Painted {
        const char* what;
        glm::mat4 clip;
        glm::ivec4 pixels;
    };
    // 200 x 100 pixels: a clip unit is 100 pixels across and 50 up; pixel centres at i + 0.5.
    const Painted cases[] = {
        {"the view exactly", Clip({2.0f, 2.0f}), {0, 0, 200, 100}},
        {"far beyond the view", Clip({1e9f, 1e9f}), {0, 0, 200, 100}},
        {"mirrored, short of the top by a tenth", Clip({-3.0f, 2.0f}, 0.0f, {0.0f, -0.1f}), {0, 0, 200, 95}},
        {"the right half, its left edge on the centres of column 100",
         Clip({1.005f, 2.0f}, 0.0f, {0.5075f, 0.0f}),
         {101, 0, 200, 100}},
        {"outside the view", Clip({1.0f, 1.0f}, 0.0f, {3.0f, 0.0f}), {0, 0, 0, 0}},
        {"turned", Clip({4.0f, 4.0f}, 10.0f), {0, 0, 0, 0}},
    };
    for (const Painted& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpriteFill::PaintedPixels(c.clip, kHalf, kViewport), c.pixels);
    }
}

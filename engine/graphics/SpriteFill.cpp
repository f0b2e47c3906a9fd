#include "graphics/SpriteFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "graphics/Texture.h"

namespace {

// A draw at this many pixels per texel or more samples the first level whatever the driver rounds.
constexpr float kMagnified = 1.001f;
// Texels kept around the ones with colour, so that a pixel on the edge samples as before.
constexpr float kMargin = 1.0f;
// How near a pixel's centre may come to a quad's edge and still count as surely inside it.
constexpr float kEdge = 1.0f / 64.0f;

// The corner of the quad's own coordinates in clip space, divided by w; false behind the eye.
bool ToClip(const glm::mat4& clip, glm::vec2 corner, glm::vec2& out) {
    const glm::vec4 at = clip * glm::vec4(corner, 0.0f, 1.0f);
    if (at.w <= 0.0f)
        return false;
    out = glm::vec2(at) / at.w;
    return true;
}

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

float SpriteFill::PixelsPerTexel(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameSize) {
    if (frameSize.x <= 0.0f || frameSize.y <= 0.0f)
        return 0.0f;
    // The screen's pixels along one texel of u and of v, as the columns of a 2 x 2 map.
    const glm::dvec2 pixels = glm::dvec2(viewport) * 0.5;
    const glm::dvec2 u = glm::dvec2(clip[0].x, clip[0].y) * pixels * (2.0 * half.x / frameSize.x);
    const glm::dvec2 v = glm::dvec2(clip[1].x, clip[1].y) * pixels * (2.0 * half.y / frameSize.y);
    // Its smaller singular value: the least stretch along any direction.
    const double sum = glm::dot(u, u) + glm::dot(v, v);
    const double det = u.x * v.y - u.y * v.x;
    const double root = std::sqrt(std::max(0.0, sum * sum - 4.0 * det * det));
    return static_cast<float>(std::sqrt(std::max(0.0, (sum - root) * 0.5)));
}

bool SpriteFill::CoversView(const glm::mat4& clip, glm::vec2 half) {
    std::array<glm::vec2, 4> quad;
    const std::array<glm::vec2, 4> corners = {glm::vec2(half.x, half.y), glm::vec2(half.x, -half.y),
                                              glm::vec2(-half.x, -half.y), glm::vec2(-half.x, half.y)};
    for (std::size_t i = 0; i < 4; ++i)
        if (!ToClip(clip, corners[i], quad[i]))
            return false;
    // Every corner of the view on the same side of every edge, or on it (either winding: mirrored quads
    // turn the other way).
    for (const glm::vec2 view : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
        int positive = 0;
        int negative = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const float side = Cross(quad[(i + 1) % 4] - quad[i], view - quad[i]);
            positive += side >= 0.0f ? 1 : 0;
            negative += side <= 0.0f ? 1 : 0;
        }
        if (positive != 4 && negative != 4)
            return false;
    }
    return true;
}

glm::ivec4 SpriteFill::PaintedPixels(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport) {
    glm::vec2 a;
    glm::vec2 b;
    const bool upright = clip[0].y == 0.0f && clip[1].x == 0.0f && clip[0].w == 0.0f && clip[1].w == 0.0f;
    if (!upright || !ToClip(clip, -half, a) || !ToClip(clip, half, b))
        return glm::ivec4(0);
    // Pixel i has its centre at i + 0.5; a centre on an edge may go either way, so it is left out.
    const glm::vec2 pixels = glm::vec2(viewport) * 0.5f;
    const glm::vec2 outside(-1.0f);
    const glm::vec2 beyond = glm::vec2(viewport) + 1.0f;
    const glm::vec2 lo = glm::clamp((glm::min(a, b) + 1.0f) * pixels - 0.5f + kEdge, outside, beyond);
    const glm::vec2 hi = glm::clamp((glm::max(a, b) + 1.0f) * pixels - 0.5f - kEdge, outside, beyond);
    const glm::ivec2 first = glm::max(glm::ivec2(glm::ceil(lo)), glm::ivec2(0));
    const glm::ivec2 last = glm::min(glm::ivec2(glm::floor(hi)), viewport - 1);
    if (first.x > last.x || first.y > last.y)
        return glm::ivec4(0);
    return glm::ivec4(first, last + 1);
}

SpriteFill SpriteFill::Plan(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameOrigin,
                            glm::vec2 frameSize, const FrameCoverage* coverage, bool textureOpaque, float alpha) {
    SpriteFill fill;
    fill.magnified = PixelsPerTexel(clip, half, viewport, frameSize) >= kMagnified;
    if (coverage == nullptr)
        return fill;
    // Mipmaps of a wholly opaque texture are opaque too.
    fill.opaque = alpha >= 1.0f && coverage->opaque && (fill.magnified || textureOpaque);
    fill.opaqueRows = OpaqueRows(clip, half, viewport, frameOrigin, frameSize, coverage, alpha);
    if (!fill.magnified)
        return fill;
    if (coverage->Empty()) {
        fill.empty = fill.trimmed = true;
        return fill;
    }
    const glm::vec2 lo = (glm::vec2(coverage->lo) - kMargin - frameOrigin) / frameSize;
    const glm::vec2 hi = (glm::vec2(coverage->hi) + kMargin - frameOrigin) / frameSize;
    fill.lo = glm::clamp(lo, glm::vec2(0.0f), glm::vec2(1.0f));
    fill.hi = glm::clamp(hi, glm::vec2(0.0f), glm::vec2(1.0f));
    // The part's corners on the screen; x runs from -half.x at the frame's left, y from +half.y at its
    // first row.
    glm::vec2 least(std::numeric_limits<float>::max());
    glm::vec2 most(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner :
         {fill.lo, fill.hi, glm::vec2(fill.lo.x, fill.hi.y), glm::vec2(fill.hi.x, fill.lo.y)}) {
        glm::vec2 at;
        if (!ToClip(clip, glm::vec2((2.0f * corner.x - 1.0f) * half.x, (1.0f - 2.0f * corner.y) * half.y), at))
            return fill;
        least = glm::min(least, at);
        most = glm::max(most, at);
    }
    // Every pixel whose centre may fall in the part, and one more.
    const glm::vec2 pixels = glm::vec2(viewport) * 0.5f;
    const glm::vec2 outside(-2.0f);
    const glm::vec2 beyond = glm::vec2(viewport) + 2.0f;
    const glm::vec2 from = glm::clamp(glm::floor((least + 1.0f) * pixels) - 1.0f, outside, beyond);
    const glm::vec2 to = glm::clamp(glm::ceil((most + 1.0f) * pixels) + 1.0f, outside, beyond);
    fill.box = glm::ivec4(glm::max(glm::ivec2(from), glm::ivec2(0)), glm::min(glm::ivec2(to), viewport));
    fill.empty = fill.box.x >= fill.box.z || fill.box.y >= fill.box.w;
    fill.trimmed = fill.box != glm::ivec4(0, 0, viewport.x, viewport.y);
    return fill;
}

glm::ivec2 SpriteFill::OpaqueRows(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameOrigin,
                                  glm::vec2 frameSize, const FrameCoverage* coverage, float alpha) {
    if (coverage == nullptr || coverage->opaqueRows.y <= coverage->opaqueRows.x || alpha < 1.0f ||
        frameSize.y <= 0.0f || PixelsPerTexel(clip, half, viewport, frameSize) < kMagnified)
        return glm::ivec2(0);
    // The opaque rows of the frame, less a texel on each side for rounding, as fractions of it from
    // the top; then as the quad's own y, which runs from +half.y at the frame's first row.
    const float top = (static_cast<float>(coverage->opaqueRows.x) + kMargin - frameOrigin.y) / frameSize.y;
    const float bottom = (static_cast<float>(coverage->opaqueRows.y) - kMargin - frameOrigin.y) / frameSize.y;
    const float from = std::max(top, 0.0f);
    const float to = std::min(bottom, 1.0f);
    if (to <= from)
        return glm::ivec2(0);
    const float upper = (1.0f - 2.0f * from) * half.y;
    const float lower = (1.0f - 2.0f * to) * half.y;
    const glm::mat4 band = clip * glm::mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                                            glm::vec4(0.0f, 0.5f * (upper + lower), 0.0f, 1.0f));
    const glm::ivec4 painted = PaintedPixels(band, glm::vec2(half.x, 0.5f * (upper - lower)), viewport);
    if (painted.x != 0 || painted.z != viewport.x || painted.y >= painted.w)
        return glm::ivec2(0);
    return glm::ivec2(painted.y, painted.w);
}

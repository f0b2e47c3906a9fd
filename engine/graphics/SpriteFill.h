#pragma once
#include <array>
#include <limits>

#include <glm/glm.hpp>

struct FrameCoverage;

// How much of a sprite's quad a draw has to fill, from where the quad lands on the screen and what its
// frame holds. Fragments of fully transparent texels are discarded, so a draw cut down to the pixels
// over the texels with colour (and a texel more) leaves the same picture; the quad itself is kept, so
// each pixel still samples where it did. A fully opaque frame replaces what is under it, so blending it
// gives its own colour. Both hold only while each pixel samples one texel of the frame's first level:
// drawn smaller than its texels, a sprite's mipmaps mix in the texels around it, and it is drawn whole.
struct SpriteFill {
    // The part of the frame with colour, and a texel more, in fractions of it: x from the left, y from
    // the top (the first row).
    glm::vec2 lo{0.0f};
    glm::vec2 hi{1.0f};
    // The pixels that part lands on, x0, y0, x1, y1 from the lower left (x1 and y1 one past); the draw
    // needs no others.
    glm::ivec4 box{0};
    // The box leaves out some of the target.
    bool trimmed = false;
    // Every fragment drawn is fully opaque.
    bool opaque = false;
    // At least one screen pixel per texel in every direction: the first level is sampled.
    bool magnified = false;
    // Nothing of the frame shows: the box holds no pixel.
    bool empty = false;
    // The rows of the target (y0, y1 from the bottom, y1 one past) painted opaquely across its whole
    // width, as OpaqueRows gives them.
    glm::ivec2 opaqueRows{0};

    // `clip` takes the quad's own coordinates (half extents `half`) to clip space, drawn into
    // `viewport` pixels; the frame is `frameSize` texels from texel `frameOrigin` of the texture, and
    // holds `coverage` (null when unknown); `textureOpaque` when every texel of the texture is opaque;
    // the pass multiplies the texels' alpha by `alpha`.
    static SpriteFill Plan(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameOrigin,
                           glm::vec2 frameSize, const FrameCoverage* coverage, bool textureOpaque, float alpha);

    // The fewest screen pixels per texel along any direction (0 for a degenerate quad or frame).
    static float PixelsPerTexel(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameSize);
    // The quad covers all of clip space's x and y from -1 to 1, and so every pixel of the target.
    static bool CoversView(const glm::mat4& clip, glm::vec2 half);
    // The pixels of a target of `viewport` pixels whose centres an upright quad surely covers: x0, y0,
    // x1, y1 from the lower left (x1 and y1 one past); empty for a turned quad.
    static glm::ivec4 PaintedPixels(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport);
    // The rows of the target (y0, y1 from the bottom, y1 one past) that a draw of the frame (arguments
    // as for Plan) paints with fully opaque colour across the whole width of the target, so that
    // nothing drawn there before shows; empty when there are none to be sure of. Only a draw that
    // samples the first level and an upright quad qualify.
    static glm::ivec2 OpaqueRows(const glm::mat4& clip, glm::vec2 half, glm::ivec2 viewport, glm::vec2 frameOrigin,
                                 glm::vec2 frameSize, const FrameCoverage* coverage, float alpha);
};

// The rows of a target a draw may show in: a few runs of rows (y0, y1 from the bottom, y1 one past),
// in order and apart; the rows between them are painted over opaquely by later draws.
struct ShownRows {
    static constexpr int kMostRuns = 3;
    std::array<glm::ivec2, kMostRuns> runs{glm::ivec2(0, std::numeric_limits<int>::max())};
    int count = 1;

    static ShownRows All() { return ShownRows{}; }
    // The rows from the first shown to the last shown.
    glm::ivec2 Bounds() const { return count == 0 ? glm::ivec2(0) : glm::ivec2(runs[0].x, runs[count - 1].y); }
};

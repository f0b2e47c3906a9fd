// Writes the texture of the Flare's earth spikes:
//   FlareEarthSpikes  6 x 1 frames of 64 x 64: four of three rock spikes bursting out of the ground,
//                     their tips lit by the Flare, then two of them crumbling.
// Build and run with tools/textures/gen-textures.sh.
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr int kCell = 64;
constexpr int kFrames = 6;

const Colour kOutline{0.09f, 0.07f, 0.08f};
const Colour kRock{0.50f, 0.38f, 0.24f};
const Colour kRockLight{0.70f, 0.56f, 0.36f};
const Colour kGlow{1.0f, 0.70f, 0.95f};

// One spike standing on the cell's bottom edge at `x`, `height` pixels tall; `crumble` (0..1) sinks
// and fades it.
void Spike(Image& img, int left, float x, float height, float width, float crumble) {
    const float base = kCell - 2.0f;
    const float tip = base - height * (1.0f - 0.6f * crumble);
    const float alpha = 1.0f - 0.7f * crumble;
    const std::vector<Vec> outline = {{left + x - width / 2 - 1, base + 1}, {left + x, tip - 2}, {left + x + width / 2 + 1, base + 1}};
    img.Polygon(outline, kOutline, alpha);
    const std::vector<Vec> body = {{left + x - width / 2, base}, {left + x, tip}, {left + x + width / 2, base}};
    img.Polygon(body, kRock, alpha);
    const std::vector<Vec> lit = {{left + x - width / 6, base}, {left + x, tip + 2}, {left + x + width / 4, base}};
    img.Polygon(lit, kRockLight, alpha);
    if (crumble == 0.0f)
        img.Glow({left + x, tip + 3}, width * 0.45f, kGlow, 0.8f);
}

void DrawFrame(Image& img, int frame) {
    const int left = frame * kCell;
    // Rising: a quarter, a half, the whole height and a settled last one.
    const float rise[] = {0.3f, 0.65f, 1.0f, 0.92f};
    const float grow = frame < 4 ? rise[frame] : 0.92f;
    const float crumble = frame < 4 ? 0.0f : (frame == 4 ? 0.45f : 0.9f);
    Spike(img, left, 16, 30 * grow, 16, crumble);
    Spike(img, left, 44, 36 * grow, 18, crumble);
    Spike(img, left, 30, 52 * grow, 22, crumble);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    Image img(kFrames * kCell, kCell);
    for (int frame = 0; frame < kFrames; ++frame)
        DrawFrame(img, frame);
    return img.Save(folder, "FlareEarthSpikes") ? 0 : 1;
}

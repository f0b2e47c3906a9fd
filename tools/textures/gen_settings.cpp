// Writes the switch sheet of the settings pages, "Menu_Toggle.png": two frames side by side of one
// stone socket, off (an empty groove) and on (a glowing amber rune). The settings views pick the
// frame. Build and run with tools/textures/gen-textures.sh.
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr int kFrame = 64;

// One frame at `left`: a rounded stone square with a ring groove, lit when `on`.
void Socket(Image& image, int left, bool on) {
    const Colour stone{0.32f, 0.31f, 0.34f};
    const Colour edge{0.16f, 0.15f, 0.18f};
    const Vec centre{left + kFrame * 0.5f, kFrame * 0.5f};
    // The block: a dark rim round a lighter face.
    const auto square = [&](float half) {
        return std::vector<Vec>{{centre.x - half, centre.y - half}, {centre.x + half, centre.y - half},
                                {centre.x + half, centre.y + half}, {centre.x - half, centre.y + half}};
    };
    image.Polygon(square(30.0f), edge);
    image.Polygon(square(27.0f), stone);
    // The groove.
    image.Disc(centre, 17.0f, edge);
    image.Disc(centre, 13.0f, Scale(stone, 0.7f));
    if (!on)
        return;
    const Colour amber{1.0f, 0.72f, 0.25f};
    image.Glow(centre, 30.0f, amber, 0.55f);
    image.Disc(centre, 12.0f, Mix(amber, Colour{1.0f, 1.0f, 0.85f}, 0.3f));
    // A rune of three strokes across the lit centre.
    const Colour ink{0.45f, 0.18f, 0.05f};
    image.Capsule({centre.x, centre.y - 8.0f}, {centre.x, centre.y + 8.0f}, 1.6f, ink);
    image.Capsule({centre.x, centre.y - 2.0f}, {centre.x + 6.0f, centre.y - 8.0f}, 1.6f, ink);
    image.Capsule({centre.x, centre.y + 2.0f}, {centre.x - 6.0f, centre.y + 8.0f}, 1.6f, ink);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    Image toggle(kFrame * 2, kFrame);
    Socket(toggle, 0, false);
    Socket(toggle, kFrame, true);
    return toggle.Save(folder, "Menu_Toggle") ? 0 : 1;
}

// Writes the breakable props, the pickups and the prop tileset's image into Data/Textures/:
//   Vase.png        2 frames of 64 x 64: whole, broken
//   HealthFlask.png, ManaFlask.png   one 48 x 48 frame each
//   FireRune.png, EarthRune.png, LightningRune.png, FlareRune.png   4 x 2 frames of 64 x 64: a glowing
//                   stone that pulses (frames 0-3), then bursts and fades when taken (frames 4-7)
//   PropTiles.png   the "Props" tileset: 3 tiles of 96 x 160 (checkpoint, vase, trap barrier skull)
// Build and run with tools/textures/gen-textures.sh.
#include <cmath>
#include <string>

#include "Canvas.h"

using namespace canvas;

namespace {

constexpr Colour kClay{0.70f, 0.40f, 0.22f};
constexpr Colour kClayDark{0.45f, 0.24f, 0.13f};
constexpr Colour kGlass{0.85f, 0.90f, 0.95f};

// A clay pot standing on the bottom of a box of `size` pixels whose top-left corner is `at`.
void Pot(Image& image, Vec at, float size) {
    const float s = size / 64.0f;
    for (int i = 0; i < 40; ++i) {
        const float t = static_cast<float>(i) / 39.0f;
        const float bulge = (10.0f + 9.0f * std::sin(t * 3.14159f)) * s;
        const Vec a{at.x + 32.0f * s - bulge, at.y + (20.0f + t * 42.0f) * s};
        const Vec b{at.x + 32.0f * s + bulge, a.y};
        image.Capsule(a, b, 1.2f * s, Mix(kClay, kClayDark, t * 0.4f));
    }
    image.Capsule({at.x + 25.0f * s, at.y + 16.0f * s}, {at.x + 39.0f * s, at.y + 16.0f * s}, 4.0f * s, kClayDark);
    image.Capsule({at.x + 22.0f * s, at.y + 40.0f * s}, {at.x + 42.0f * s, at.y + 40.0f * s}, 1.5f * s,
                  {0.85f, 0.70f, 0.35f});
}

Image Vase() {
    Image image(128, 64);
    Pot(image, {0.0f, 0.0f}, 64.0f);
    // Broken: three shards on the ground and the pot's foot.
    image.Polygon({{72, 64}, {84, 46}, {96, 64}}, kClay);
    image.Polygon({{92, 64}, {104, 50}, {110, 58}, {106, 64}}, kClayDark);
    image.Polygon({{108, 64}, {116, 54}, {124, 64}}, kClay);
    image.Capsule({84, 61}, {104, 61}, 3.0f, kClayDark);
    return image;
}

Image Flask(Colour liquid) {
    Image image(48, 48);
    image.Capsule({24, 8}, {24, 16}, 4.0f, kGlass, 0.9f);
    image.Disc({24, 30}, 14.0f, kGlass, 0.9f);
    image.Disc({24, 31}, 12.0f, liquid);
    image.Disc({19, 26}, 3.0f, {1.0f, 1.0f, 1.0f}, 0.7f);
    image.Capsule({21, 5}, {27, 5}, 3.0f, {0.55f, 0.35f, 0.20f});
    return image;
}

// One rune stone in the 64 x 64 frame at (x, y): `glow` from 0 to 1, `fade` the stone's coverage.
void RuneFrame(Image& image, int x, int y, Colour stone, Colour mark, float glow, float fade) {
    const Vec c{x + 32.0f, y + 32.0f};
    image.Clip(x, y, x + 64, y + 64);
    image.Glow(c, 30.0f, mark, 0.35f + 0.6f * glow);
    if (fade > 0.0f) {
        image.Polygon({{c.x, c.y - 22}, {c.x + 16, c.y}, {c.x, c.y + 22}, {c.x - 16, c.y}}, stone, fade);
        image.Capsule({c.x, c.y - 10}, {c.x, c.y + 10}, 2.5f, mark, fade);
        image.Capsule({c.x - 7, c.y - 2}, {c.x + 7, c.y - 2}, 2.0f, mark, fade);
    }
    image.Unclip();
}

Image Rune(Colour stone, Colour mark) {
    Image image(256, 128);
    for (int i = 0; i < 4; ++i)
        RuneFrame(image, i * 64, 0, stone, mark, 0.5f + 0.5f * std::sin(i * 3.14159f / 2.0f), 1.0f);
    for (int i = 0; i < 4; ++i)
        RuneFrame(image, i * 64, 64, stone, mark, 1.0f - i * 0.25f, 1.0f - i * 0.3f);
    return image;
}

// The "Props" tileset: what the level editor shows for each prop tile.
Image PropTiles() {
    Image image(288, 160);
    // Checkpoint: a standing stone with a glowing eye.
    image.Polygon({{20, 160}, {24, 20}, {48, 4}, {72, 20}, {76, 160}}, {0.43f, 0.44f, 0.47f});
    image.Glow({48, 50}, 20.0f, {0.35f, 0.86f, 1.0f}, 1.0f);
    image.Disc({48, 50}, 6.0f, {0.35f, 0.86f, 1.0f});
    // Vase: standing on the tile's bottom edge.
    Pot(image, {96.0f + 16.0f, 96.0f}, 64.0f);
    // Trap barrier skull: a skull on a pole.
    image.Capsule({240, 60}, {240, 160}, 4.0f, {0.38f, 0.27f, 0.17f});
    image.Disc({240, 52}, 18.0f, {0.89f, 0.86f, 0.78f});
    image.Disc({233, 50}, 5.0f, {0.12f, 0.08f, 0.09f});
    image.Disc({247, 50}, 5.0f, {0.12f, 0.08f, 0.09f});
    return image;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = Vase().Save(folder, "Vase");
    ok = Flask({0.85f, 0.12f, 0.15f}).Save(folder, "HealthFlask") && ok;
    ok = Flask({0.20f, 0.35f, 0.95f}).Save(folder, "ManaFlask") && ok;
    ok = Rune({0.45f, 0.30f, 0.25f}, {1.0f, 0.55f, 0.15f}).Save(folder, "FireRune") && ok;
    ok = Rune({0.40f, 0.46f, 0.25f}, {0.55f, 0.85f, 0.30f}).Save(folder, "EarthRune") && ok;
    ok = Rune({0.30f, 0.35f, 0.50f}, {0.95f, 0.95f, 0.45f}).Save(folder, "LightningRune") && ok;
    ok = Rune({0.35f, 0.25f, 0.45f}, {1.0f, 0.85f, 1.0f}).Save(folder, "FlareRune") && ok;
    ok = PropTiles().Save(folder, "PropTiles") && ok;
    return ok ? 0 : 1;
}

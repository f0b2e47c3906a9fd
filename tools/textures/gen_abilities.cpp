// Writes the textures of the player's attacks and the enemies' arrow:
//   Fireball   8 x 1 frames of 64 x 64: four of flight (flame to the right, the ball at the left, so
//              the art faces left), four of bursting.
//   Lightning  4 x 2 frames of 128 x 32: four crackling beams pointing right, three fading, one empty.
//   Wisp       4 x 2 frames of 32 x 32: four of the pale bob, four of the Flare glow.
//   WispVolley 4 x 2 frames of 32 x 32: four of the spark, three of its pop, one empty.
//   Arrow      4 x 3 frames of 64 x 32: two of flight for each of Powerless, Fire, Lightning and Earth
//              (the head at the left: the art faces left), four of splintering.
// Build and run with tools/textures/gen-textures.sh.
#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr float kPi = 3.14159265f;

const Colour kOutline{0.08f, 0.07f, 0.10f};
const Colour kFireOuter{0.85f, 0.22f, 0.05f};
const Colour kFireMid{1.0f, 0.55f, 0.10f};
const Colour kFireCore{1.0f, 0.92f, 0.55f};
const Colour kBolt{0.70f, 0.85f, 1.0f};
const Colour kBoltCore{0.97f, 0.99f, 1.0f};
const Colour kWisp{0.70f, 0.95f, 0.90f};
const Colour kWispCore{0.96f, 1.0f, 0.98f};
const Colour kFlare{1.0f, 0.62f, 0.95f};

// A repeatable number in 0..1 from two integers, so every run draws the same pictures.
float Hash(int a, int b) {
    unsigned h = static_cast<unsigned>(a) * 2654435761u ^ static_cast<unsigned>(b) * 40503u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// One flame ball at `c` of radius `r`, its tail of `length` streaming to the right, flickering by
// `phase`.
void FlameBall(Image& img, Vec c, float r, float length, int phase) {
    img.Glow(c, r * 2.4f, kFireOuter, 0.5f);
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        const float wobble = std::sin((phase + i) * 1.7f) * r * 0.25f;
        const Vec tip = c + Vec{length * (0.6f + 0.4f * t), wobble + (t - 0.5f) * r * 0.9f};
        img.Capsule(c, tip, r * (0.55f - 0.08f * i), kFireOuter, 0.85f);
    }
    img.Disc(c, r, kFireOuter);
    img.Disc(c + Vec{r * 0.1f, 0}, r * 0.75f, kFireMid);
    img.Disc(c + Vec{-r * 0.15f, -r * 0.1f}, r * 0.42f, kFireCore);
}

Image Fireball() {
    Image img(8 * 64, 64);
    for (int f = 0; f < 4; ++f) {
        img.Clip(f * 64, 0, f * 64 + 64, 64);
        FlameBall(img, {f * 64.0f + 22.0f, 32.0f}, 11.0f + (f % 2), 30.0f + 3.0f * (f % 3), f);
        img.Unclip();
    }
    // Bursting: the ball breaks into embers that spread and fade.
    for (int f = 0; f < 4; ++f) {
        img.Clip((4 + f) * 64, 0, (5 + f) * 64, 64);
        const Vec c{(4 + f) * 64.0f + 32.0f, 32.0f};
        const float spread = 6.0f + 7.0f * f;
        const float fade = 1.0f - 0.23f * f;
        img.Glow(c, 14.0f + 6.0f * f, kFireMid, 0.6f * fade);
        for (int k = 0; k < 10; ++k) {
            const float a = 2.0f * kPi * (k + Hash(k, f)) / 10.0f;
            const Vec p = c + Vec{std::cos(a) * spread, std::sin(a) * spread};
            img.Disc(p, 3.5f - 0.7f * f, k % 2 ? kFireMid : kFireCore, fade);
        }
        img.Unclip();
    }
    return img;
}

// A jagged bolt from x0 to x1 along the frame's middle line, its kinks drawn from `seed`.
void Bolt(Image& img, float x0, float x1, float y, int seed, float width, float alpha) {
    std::vector<Vec> points;
    const int kinks = 10;
    for (int i = 0; i <= kinks; ++i) {
        const float t = static_cast<float>(i) / kinks;
        const float off = (i == 0 || i == kinks) ? 0.0f : (Hash(seed, i) - 0.5f) * 18.0f;
        points.push_back({x0 + (x1 - x0) * t, y + off});
    }
    for (size_t i = 1; i < points.size(); ++i) {
        img.Capsule(points[i - 1], points[i], width * 2.2f, kBolt, 0.35f * alpha);
        img.Capsule(points[i - 1], points[i], width, kBoltCore, alpha);
    }
}

Image Lightning() {
    Image img(4 * 128, 2 * 32);
    for (int f = 0; f < 7; ++f) {
        const int col = f % 4, row = f / 4;
        const float x0 = col * 128.0f, y = row * 32.0f + 16.0f;
        img.Clip(col * 128, row * 32, col * 128 + 128, row * 32 + 32);
        const float alpha = f < 4 ? 1.0f : 1.0f - 0.3f * (f - 3);
        img.Glow({x0 + 6.0f, y}, 14.0f, kBolt, 0.7f * alpha);
        Bolt(img, x0 + 4.0f, x0 + 124.0f, y, f * 7 + 1, 1.3f, alpha);
        Bolt(img, x0 + 10.0f, x0 + 110.0f, y, f * 7 + 3, 0.7f, alpha * 0.7f);
        img.Unclip();
    }
    return img;
}

// A soft orb with a bright heart, lifted by `lift` pixels.
void Orb(Image& img, Vec c, float r, Colour glow, Colour core, float alpha) {
    img.Glow(c, r * 2.2f, glow, 0.6f * alpha);
    img.Disc(c, r, glow, 0.8f * alpha);
    img.Disc(c + Vec{-r * 0.2f, -r * 0.25f}, r * 0.5f, core, alpha);
}

Image Wisp() {
    Image img(4 * 32, 2 * 32);
    for (int f = 0; f < 8; ++f) {
        const int col = f % 4, row = f / 4;
        img.Clip(col * 32, row * 32, col * 32 + 32, row * 32 + 32);
        const float lift = std::sin(f * kPi / 2.0f) * 1.5f;
        const Vec c{col * 32.0f + 16.0f, row * 32.0f + 15.0f - lift};
        Orb(img, c, 6.0f + 0.5f * (f % 2), row == 0 ? kWisp : kFlare, kWispCore, 1.0f);
        // Two dark eyes.
        img.Disc(c + Vec{-2.2f, 0.5f}, 0.9f, kOutline);
        img.Disc(c + Vec{2.2f, 0.5f}, 0.9f, kOutline);
        img.Unclip();
    }
    return img;
}

Image WispVolley() {
    Image img(4 * 32, 2 * 32);
    for (int f = 0; f < 7; ++f) {
        const int col = f % 4, row = f / 4;
        img.Clip(col * 32, row * 32, col * 32 + 32, row * 32 + 32);
        const Vec c{col * 32.0f + 16.0f, row * 32.0f + 16.0f};
        if (f < 4) {
            // The spark points along +x, the direction it flies.
            img.Capsule(c + Vec{-9.0f, 0}, c, 2.5f, kWisp, 0.4f);
            Orb(img, c, 4.0f + 0.6f * (f % 2), kWisp, kWispCore, 1.0f);
        } else {
            const float k = static_cast<float>(f - 3);
            for (int i = 0; i < 6; ++i) {
                const float a = 2.0f * kPi * i / 6.0f;
                img.Disc(c + Vec{std::cos(a) * 3.5f * k, std::sin(a) * 3.5f * k}, 1.6f, kWispCore, 1.0f - 0.28f * k);
            }
        }
        img.Unclip();
    }
    return img;
}

// One arrow in flight: the head at the left, the fletching at the right, in the element's colours.
void ArrowFrame(Image& img, int col, int row, Colour shaft, Colour head, Colour glow, int phase) {
    img.Clip(col * 64, row * 32, col * 64 + 64, row * 32 + 32);
    const float y = row * 32.0f + 16.0f, x = col * 64.0f;
    if (glow.r + glow.g + glow.b > 0.0f)
        img.Glow({x + 12.0f, y}, 12.0f + 2.0f * phase, glow, 0.55f);
    img.Capsule({x + 14.0f, y}, {x + 56.0f, y}, 1.6f, shaft);
    img.Polygon({{x + 5.0f, y}, {x + 16.0f, y - 5.0f}, {x + 14.0f, y}, {x + 16.0f, y + 5.0f}}, head);
    for (float dx : {0.0f, 5.0f}) {
        img.Capsule({x + 48.0f + dx, y}, {x + 54.0f + dx, y - 5.0f + phase}, 1.0f, {0.88f, 0.86f, 0.80f});
        img.Capsule({x + 48.0f + dx, y}, {x + 54.0f + dx, y + 5.0f - phase}, 1.0f, {0.88f, 0.86f, 0.80f});
    }
    img.Unclip();
}

Image Arrow() {
    Image img(4 * 64, 3 * 32);
    struct Look {
        Colour shaft, head, glow;
    };
    const Look looks[] = {
        {{0.55f, 0.40f, 0.25f}, {0.62f, 0.64f, 0.70f}, {0, 0, 0}},           // Powerless
        {{0.50f, 0.25f, 0.15f}, kFireMid, kFireOuter},                         // Fire
        {{0.40f, 0.45f, 0.60f}, kBoltCore, kBolt},                             // Lightning
        {{0.42f, 0.34f, 0.22f}, {0.50f, 0.42f, 0.30f}, {0.45f, 0.60f, 0.30f}}, // Earth
    };
    for (int e = 0; e < 4; ++e)
        for (int phase = 0; phase < 2; ++phase) {
            const int frame = e * 2 + phase;
            ArrowFrame(img, frame % 4, frame / 4, looks[e].shaft, looks[e].head, looks[e].glow, phase);
        }
    // Splintering: the shaft breaks in two and the pieces tumble apart.
    for (int f = 0; f < 4; ++f) {
        img.Clip(f * 64, 64, f * 64 + 64, 96);
        const float y = 80.0f, x = f * 64.0f;
        const float apart = 4.0f * f, turn = 0.25f * f, fade = 1.0f - 0.22f * f;
        const Vec a{x + 22.0f - apart, y - apart * 0.5f}, b{x + 42.0f + apart, y + apart * 0.5f};
        img.Capsule(canvas::Rotate(a + Vec{-9, 0}, a, turn), canvas::Rotate(a + Vec{9, 0}, a, turn), 1.5f,
                    {0.55f, 0.40f, 0.25f}, fade);
        img.Capsule(canvas::Rotate(b + Vec{-9, 0}, b, -turn), canvas::Rotate(b + Vec{9, 0}, b, -turn), 1.5f,
                    {0.55f, 0.40f, 0.25f}, fade);
        for (int k = 0; k < 4; ++k)
            img.Disc({x + 32.0f + (Hash(k, f) - 0.5f) * 8.0f * (f + 1), y + (Hash(f, k) - 0.5f) * 6.0f * (f + 1)},
                     1.0f, {0.88f, 0.86f, 0.80f}, fade);
        img.Unclip();
    }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = Fireball().Save(folder, "Fireball") && ok;
    ok = Lightning().Save(folder, "Lightning") && ok;
    ok = Wisp().Save(folder, "Wisp") && ok;
    ok = WispVolley().Save(folder, "WispVolley") && ok;
    ok = Arrow().Save(folder, "Arrow") && ok;
    return ok ? 0 : 1;
}

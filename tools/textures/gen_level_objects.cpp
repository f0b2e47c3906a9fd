// Writes the level objects' textures: the checkpoint stone (Checkpoint, 4 x 2 frames of 64 x 96: two
// idle, two near, four lighting up), the spark its eyes shed (CheckpointEye, 32 x 32) and the exit
// door (ExitDoor, 2 x 1 frames of 128 x 192: closed, open). Build and run with
// tools/textures/gen-textures.sh.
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
const Colour kStone{0.46f, 0.47f, 0.52f};
const Colour kStoneDark{0.30f, 0.31f, 0.36f};
const Colour kRuneDim{0.36f, 0.52f, 0.60f};
const Colour kLit{0.45f, 0.95f, 0.85f};
const Colour kLitCore{0.95f, 1.0f, 0.85f};

// Value noise in 0..1 from integer coordinates, for stone grain.
float Grain(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// Darkens the drawn pixels of a rectangle a little at random, so flat stone looks hewn.
void Roughen(Image& img, int x0, int y0, int x1, int y1, float amount) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.Shade(x, y, 1.0f - amount * Grain(x, y) * (Grain(x / 3, y / 3) > 0.5f ? 1.0f : 0.4f));
}

// An almond eye centred at c, `open` 0 (a closed line) to 1, `width` its half width.
void Eye(Image& img, Vec c, float width, float open, Colour iris, float glow) {
    if (glow > 0)
        img.Glow(c, width * 2.6f, iris, glow);
    const int steps = 16;
    std::vector<Vec> lid;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        lid.push_back({c.x - width + 2 * width * t, c.y - std::sin(kPi * t) * width * 0.55f * open - 0.6f});
    }
    for (int i = steps; i >= 0; --i) {
        const float t = static_cast<float>(i) / steps;
        lid.push_back({c.x - width + 2 * width * t, c.y + std::sin(kPi * t) * width * 0.45f * open + 0.6f});
    }
    for (size_t i = 0, j = lid.size() - 1; i < lid.size(); j = i++)
        img.Capsule(lid[j], lid[i], 0.9f, kOutline);
    img.Polygon(lid, canvas::Mix(kStoneDark, {0.05f, 0.06f, 0.08f}, open));
    if (open > 0.2f) {
        img.Disc(c, width * 0.38f * open, iris);
        img.Disc(c, width * 0.16f * open, glow > 0.5f ? kLitCore : Colour{0.05f, 0.05f, 0.07f});
    }
}

// One frame of the checkpoint stone: `open` of the carved eye, `runes` brightness of the carvings,
// `lit` 0..1 of the light it gives once reached.
void CheckpointFrame(Image& img, int frame, float open, float runes, float lit) {
    const int left = (frame % 4) * 64, top = (frame / 4) * 96;
    img.Clip(left, top, left + 64, top + 96);
    const Vec o{static_cast<float>(left), static_cast<float>(top)};
    if (lit > 0)
        img.Glow(o + Vec{32, 40}, 34, kLit, 0.55f * lit);

    // Plinth and obelisk.
    const std::vector<Vec> plinth = {o + Vec{10, 84}, o + Vec{54, 84}, o + Vec{56, 94}, o + Vec{8, 94}};
    const std::vector<Vec> shaft = {o + Vec{19, 85}, o + Vec{45, 85}, o + Vec{40, 22}, o + Vec{32, 10},
                                    o + Vec{24, 22}};
    for (const auto* shape : {&plinth, &shaft})
        for (size_t i = 0, j = shape->size() - 1; i < shape->size(); j = i++)
            img.Capsule((*shape)[j], (*shape)[i], 1.4f, kOutline);
    img.Polygon(plinth, kStoneDark);
    img.Polygon(shaft, kStone);
    img.Polygon({o + Vec{32, 10}, o + Vec{40, 22}, o + Vec{45, 85}, o + Vec{36, 85}}, kStoneDark, 0.45f);
    Roughen(img, left + 8, top + 10, left + 56, top + 94, 0.18f);

    // Carvings: a ring of notches above and a column of runes below the eye.
    const Colour rune = canvas::Mix(kRuneDim, kLit, lit);
    for (int i = 0; i < 3; ++i) {
        const float y = 58.0f + 8 * i;
        img.Capsule(o + Vec{29, y}, o + Vec{35, y + 3}, 0.9f, rune, runes);
        img.Capsule(o + Vec{35, y}, o + Vec{29, y + 3}, 0.9f, rune, runes * 0.8f);
    }
    img.Capsule(o + Vec{28, 28}, o + Vec{36, 28}, 0.8f, rune, runes);
    if (runes > 0.5f)
        img.Glow(o + Vec{32, 66}, 12, rune, (runes - 0.5f) * 0.6f);

    Eye(img, o + Vec{32, 43}, 8, open, canvas::Mix(kRuneDim, kLit, lit), lit);

    // Once lit, a small cold flame on the tip.
    if (lit > 0.6f) {
        const float h = 6 + 8 * (lit - 0.6f) / 0.4f;
        img.Glow(o + Vec{32, 8}, h + 4, kLit, 0.8f);
        img.Polygon({o + Vec{28, 12}, o + Vec{32, 12 - h}, o + Vec{36, 12}}, kLit);
        img.Polygon({o + Vec{30, 12}, o + Vec{32, 12 - h * 0.6f}, o + Vec{34, 12}}, kLitCore);
    }
    img.Unclip();
}

Image Checkpoint() {
    Image img(4 * 64, 2 * 96);
    // Idle: asleep, the carvings breathing faintly.
    CheckpointFrame(img, 0, 0.0f, 0.20f, 0.0f);
    CheckpointFrame(img, 1, 0.0f, 0.35f, 0.0f);
    // Near: the eye half opens.
    CheckpointFrame(img, 2, 0.45f, 0.5f, 0.0f);
    CheckpointFrame(img, 3, 0.55f, 0.65f, 0.0f);
    // Used: it wakes and lights, ending fully lit.
    CheckpointFrame(img, 4, 0.8f, 0.8f, 0.3f);
    CheckpointFrame(img, 5, 1.0f, 0.9f, 0.6f);
    CheckpointFrame(img, 6, 1.0f, 1.0f, 0.85f);
    CheckpointFrame(img, 7, 1.0f, 1.0f, 1.0f);
    return img;
}

// The spark the lit eyes shed: a small glowing almond with a white core; tinted by its particles.
Image CheckpointEye() {
    Image img(32, 32);
    img.Glow({16, 16}, 16, kLit, 0.8f);
    std::vector<Vec> almond;
    for (int i = 0; i <= 12; ++i) {
        const float t = static_cast<float>(i) / 12;
        almond.push_back({6 + 20 * t, 16 - std::sin(kPi * t) * 6});
    }
    for (int i = 12; i >= 0; --i) {
        const float t = static_cast<float>(i) / 12;
        almond.push_back({6 + 20 * t, 16 + std::sin(kPi * t) * 6});
    }
    img.Polygon(almond, kLit);
    img.Disc({16, 16}, 3.5f, kLitCore);
    return img;
}

// One frame of the exit door in its stone arch.
void DoorFrame(Image& img, int frame, bool open) {
    const int left = frame * 128;
    img.Clip(left, 0, left + 128, 192);
    const Vec o{static_cast<float>(left), 0};
    const Colour wood{0.48f, 0.30f, 0.16f}, woodDark{0.32f, 0.19f, 0.10f}, iron{0.22f, 0.22f, 0.26f};

    // The arch: a thick band around the opening, the opening 72 wide with a round top.
    auto opening = [&](float grow) {
        std::vector<Vec> points = {o + Vec{28 - grow, 188}};
        for (int i = 0; i <= 16; ++i) {
            const float a = kPi + kPi * i / 16;
            points.push_back(o + Vec{64 + (36 + grow) * std::cos(a), 64 + (36 + grow) * std::sin(a)});
        }
        points.push_back(o + Vec{100 + grow, 188});
        return points;
    };
    const std::vector<Vec> outer = opening(18), inner = opening(0);
    for (size_t i = 0, j = outer.size() - 1; i < outer.size(); j = i++)
        img.Capsule(outer[j], outer[i], 1.6f, kOutline);
    img.Polygon(outer, kStone);
    for (int k = 0; k < 7; ++k) { // voussoir joints
        const float a = kPi + kPi * (k + 0.5f) / 7;
        img.Capsule(o + Vec{64 + 36 * std::cos(a), 64 + 36 * std::sin(a)},
                    o + Vec{64 + 54 * std::cos(a), 64 + 54 * std::sin(a)}, 0.7f, kStoneDark);
    }
    for (float y = 80; y < 188; y += 18) {
        img.Capsule(o + Vec{10, y}, o + Vec{28, y}, 0.7f, kStoneDark);
        img.Capsule(o + Vec{100, y + 9}, o + Vec{118, y + 9}, 0.7f, kStoneDark);
    }
    Roughen(img, left, 0, left + 128, 192, 0.15f);
    for (size_t i = 0, j = inner.size() - 1; i < inner.size(); j = i++)
        img.Capsule(inner[j], inner[i], 1.4f, kOutline);

    if (!open) {
        img.Polygon(inner, wood);
        for (float x = 40; x < 100; x += 12)
            img.Capsule(o + Vec{x, 30 + std::fabs(x - 64) * 0.4f}, o + Vec{x, 188}, 0.8f, woodDark);
        for (float y : {70.0f, 150.0f}) {
            img.Capsule(o + Vec{30, y}, o + Vec{98, y}, 3.0f, iron);
            for (float x = 36; x < 98; x += 14)
                img.Disc(o + Vec{x, y}, 1.2f, {0.5f, 0.5f, 0.55f});
        }
        img.Capsule(o + Vec{86, 108}, o + Vec{86, 108}, 5.0f, iron);
        img.Disc(o + Vec{86, 108}, 3.0f, wood);
    } else {
        img.Polygon(inner, {0.04f, 0.03f, 0.06f});
        img.Glow(o + Vec{64, 150}, 60, {1.0f, 0.82f, 0.45f}, 0.7f);
        img.Glow(o + Vec{64, 186}, 40, {1.0f, 0.92f, 0.7f}, 0.8f);
        // The leaf swung inwards: a narrow slice along the left jamb.
        img.Polygon({o + Vec{29, 40}, o + Vec{40, 48}, o + Vec{40, 178}, o + Vec{29, 188}}, woodDark);
        img.Capsule(o + Vec{29, 70}, o + Vec{40, 74}, 2.0f, iron);
        img.Capsule(o + Vec{29, 150}, o + Vec{40, 150}, 2.0f, iron);
    }
    // Threshold step.
    img.Capsule(o + Vec{22, 189}, o + Vec{106, 189}, 2.5f, kStoneDark);
    img.Unclip();
}

Image ExitDoor() {
    Image img(2 * 128, 192);
    DoorFrame(img, 0, false);
    DoorFrame(img, 1, true);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = Checkpoint().Save(folder, "Checkpoint") && ok;
    ok = CheckpointEye().Save(folder, "CheckpointEye") && ok;
    ok = ExitDoor().Save(folder, "ExitDoor") && ok;
    return ok ? 0 : 1;
}

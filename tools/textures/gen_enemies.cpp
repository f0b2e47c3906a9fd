// Writes the enemies' sprite sheets and the transformation effects, one sheet per element set
// (Powerless, Fire, Lightning, Earth):
//   EnemyMelee_<set>, EnemyRanged_<set>: 8 x 4 frames of 64 x 64, the same layout for both enemies
//     (Data/Animations/EnemyMelee_*.json, EnemyRanged_*.json): Idle 0-3, Run 4-9, Attack 10-13
//     (hitting on 12), Charge_Attack 14-15, Stopping 16-17, Hurt 18-19, Death 20-24, Transform 25-30.
//   TransformExplosion_<set>: 5 x 1 frames of 128 x 128, a ring of force widening and fading.
//   TransformScreen_<set>: 6 x 1 frames of 128 x 128, a soft coloured flash with a bright rim.
// Build and run with tools/textures/gen-textures.sh.
#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr int kCell = 64;
constexpr int kCols = 8;
constexpr int kRows = 4;
constexpr float kPi = 3.14159265f;

const Colour kOutline{0.08f, 0.06f, 0.09f};

struct Set {
    const char* name;
    Colour body, shade, glow;
};

const Set kSets[] = {
    {"Powerless", {0.42f, 0.40f, 0.44f}, {0.26f, 0.25f, 0.29f}, {0.80f, 0.80f, 0.86f}},
    {"Fire", {0.62f, 0.22f, 0.14f}, {0.38f, 0.12f, 0.08f}, {1.00f, 0.60f, 0.15f}},
    {"Lightning", {0.20f, 0.30f, 0.62f}, {0.11f, 0.17f, 0.40f}, {0.75f, 0.92f, 1.00f}},
    {"Earth", {0.40f, 0.34f, 0.20f}, {0.26f, 0.21f, 0.12f}, {0.50f, 0.80f, 0.30f}},
};

// One frame's posture, in frame pixels (y down, facing left as the sprites do at positive scale).
struct Pose {
    float bob = 0;     // body shift down
    float lean = 0;    // forward lean of the body
    float stride = 0;  // leg swing, -1..1
    float arm = 0;     // weapon arm: 0 rest, 1 raised, 2 struck down
    float glow = 0;    // element glow around the body, 0..1
    float flash = 0;   // white of being hit
    float fall = 0;    // death: 0 standing .. 1 lying
    float fade = 1;    // opacity
    float spin = 0;    // transform: swirl of light
};

Pose PoseOf(int frame) {
    Pose p;
    if (frame <= 3) {
        p.bob = frame % 2 ? 1.0f : 0.0f;
    } else if (frame <= 9) {
        const float t = static_cast<float>(frame - 4) / 6.0f;
        p.stride = std::sin(t * 2 * kPi);
        p.bob = std::fabs(std::sin(t * 2 * kPi)) * 2.0f;
        p.lean = 0.15f;
    } else if (frame <= 13) {
        const float arms[] = {0.6f, 1.0f, 2.0f, 1.6f};
        p.arm = arms[frame - 10];
        p.lean = frame == 12 ? 0.35f : 0.1f;
    } else if (frame <= 15) {
        p.arm = 1.0f;
        p.glow = frame == 14 ? 0.5f : 1.0f;
        p.bob = 2.0f;
    } else if (frame <= 17) {
        p.lean = -0.2f;
        p.stride = frame == 16 ? 0.6f : 0.3f;
    } else if (frame <= 19) {
        p.flash = frame == 18 ? 0.8f : 0.4f;
        p.lean = -0.3f;
    } else if (frame <= 24) {
        p.fall = static_cast<float>(frame - 20) / 4.0f;
        p.fade = 1.0f - 0.15f * static_cast<float>(frame - 20);
    } else if (frame <= 30) {
        p.spin = static_cast<float>(frame - 25) / 5.0f;
        p.glow = 0.4f + 0.6f * p.spin;
    }
    return p;
}

// The melee brute: a squat body, a big club. The archer: slimmer, with a bow held forward.
void DrawEnemy(Image& img, int frame, const Set& set, bool archer) {
    const int left = (frame % kCols) * kCell, top = (frame / kCols) * kCell;
    img.Clip(left, top, left + kCell, top + kCell);
    if (frame == 31)
        return;
    const Pose p = PoseOf(frame);
    const Vec origin{static_cast<float>(left), static_cast<float>(top)};
    const Vec pivot = origin + Vec{32, 56};
    auto at = [&](Vec v) { return canvas::Rotate(origin + v + Vec{0, p.bob}, pivot, -p.fall * kPi * 0.5f); };
    const float alpha = p.fade;
    const Colour body = canvas::Mix(set.body, {1, 1, 1}, p.flash);
    const Colour shade = canvas::Mix(set.shade, {1, 1, 1}, p.flash);
    const float width = archer ? 9.0f : 13.0f;

    if (p.glow > 0)
        img.Glow(at({32, 34}), 26, set.glow, 0.5f * p.glow);
    if (p.spin > 0)
        for (int i = 0; i < 6; ++i) {
            const float a = p.spin * 2 * kPi + i * kPi / 3;
            img.Disc(at({32 + 20 * std::cos(a), 34 + 14 * std::sin(a)}), 2.5f, set.glow, alpha);
        }
    // Legs.
    const Vec hip = Vec{32 + p.lean * -6, 42};
    const Vec footA = Vec{26 - 6 * p.stride, 56}, footB = Vec{38 + 6 * p.stride, 56};
    for (Vec foot : {footA, footB}) {
        img.Capsule(at(hip), at(foot), 4.6f, kOutline, alpha);
        img.Capsule(at(hip), at(foot), 3.4f, shade, alpha);
    }
    // Body and head.
    const Vec chest = Vec{32 - p.lean * 14, 28};
    const Vec head = Vec{30 - p.lean * 18, archer ? 15.0f : 17.0f};
    img.Capsule(at(hip), at(chest), width + 1.4f, kOutline, alpha);
    img.Capsule(at(hip), at(chest), width, body, alpha);
    img.Disc(at(head), archer ? 7.4f : 8.4f, kOutline, alpha);
    img.Disc(at(head), archer ? 6.2f : 7.2f, shade, alpha);
    img.Disc(at(head + Vec{-3.5f, -0.5f}), 1.6f, set.glow, alpha);
    // Weapon arm (facing left: forward is -x).
    const float swing = p.arm <= 1.0f ? -0.6f - 1.6f * p.arm : -2.2f + 1.9f * (p.arm - 1.0f);
    const Vec shoulder = chest + Vec{-2, -4};
    const Vec hand = shoulder + Vec{-12 * std::cos(swing + kPi * 0.5f), 12 * std::sin(swing + kPi * 0.5f)};
    img.Capsule(at(shoulder), at(hand), 3.6f, kOutline, alpha);
    img.Capsule(at(shoulder), at(hand), 2.6f, body, alpha);
    if (archer) {
        // The bow: an arc in front of the hand, its string straight.
        const Vec c = hand + Vec{-2, 0};
        Vec prev = c + Vec{4, -13};
        for (int i = 1; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            const Vec next = c + Vec{4 - 9 * std::sin(t * kPi), -13 + 26 * t};
            img.Capsule(at(prev), at(next), 1.4f, {0.45f, 0.30f, 0.16f}, alpha);
            prev = next;
        }
        img.Capsule(at(c + Vec{4, -13}), at(c + Vec{4, 13}), 0.5f, {0.9f, 0.9f, 0.85f}, alpha);
    } else {
        // The club.
        const Vec tip = hand + (hand - shoulder) * 1.3f;
        img.Capsule(at(hand), at(tip), 3.8f, kOutline, alpha);
        img.Capsule(at(hand), at(tip), 2.8f, {0.50f, 0.34f, 0.20f}, alpha);
        img.Disc(at(tip), 4.2f, set.glow, alpha * (0.4f + 0.6f * p.glow));
    }
}

void DrawExplosion(Image& img, int frame, const Set& set) {
    const int size = 128, left = frame * size;
    img.Clip(left, 0, left + size, size);
    const Vec c{left + 64.0f, 64.0f};
    const float t = static_cast<float>(frame + 1) / 5.0f;
    const float radius = 14 + 46 * t, fade = 1.0f - 0.8f * t;
    img.Glow(c, radius, set.glow, 0.35f * fade);
    const int steps = 48;
    for (int i = 0; i < steps; ++i) {
        const float a0 = 2 * kPi * i / steps, a1 = 2 * kPi * (i + 1) / steps;
        const Vec a = c + Vec{radius * std::cos(a0), radius * std::sin(a0)};
        const Vec b = c + Vec{radius * std::cos(a1), radius * std::sin(a1)};
        img.Capsule(a, b, 4.0f * fade + 1.0f, set.glow, fade);
        img.Capsule(a, b, 1.6f * fade + 0.5f, {1, 1, 1}, fade);
    }
}

void DrawScreen(Image& img, int frame, const Set& set) {
    const int size = 128, left = frame * size;
    img.Clip(left, 0, left + size, size);
    const float t = static_cast<float>(frame) / 5.0f;
    const float strength = frame == 0 ? 0.5f : 0.9f * (1.0f - t);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x - 63.5f) / 64.0f, dy = (y - 63.5f) / 64.0f;
            const float edge = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            img.Blend(left + x, y, set.glow, strength * (0.15f + 0.85f * edge * edge));
        }
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    for (const Set& set : kSets) {
        for (bool archer : {false, true}) {
            Image sheet(kCols * kCell, kRows * kCell);
            for (int frame = 0; frame < kCols * kRows; ++frame)
                DrawEnemy(sheet, frame, set, archer);
            ok = sheet.Save(folder, std::string(archer ? "EnemyRanged_" : "EnemyMelee_") + set.name) && ok;
        }
        Image explosion(5 * 128, 128);
        for (int frame = 0; frame < 5; ++frame)
            DrawExplosion(explosion, frame, set);
        ok = explosion.Save(folder, std::string("TransformExplosion_") + set.name) && ok;
        Image screen(6 * 128, 128);
        for (int frame = 0; frame < 6; ++frame)
            DrawScreen(screen, frame, set);
        ok = screen.Save(folder, std::string("TransformScreen_") + set.name) && ok;
    }
    return ok ? 0 : 1;
}

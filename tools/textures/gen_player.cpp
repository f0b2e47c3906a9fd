// Writes the player's sprite sheets, one per element set: Player_Powerless, Player_Fire, Player_Earth,
// Player_Lightning and Player_Flare, and Player_TakeOver, the dark set of the ending. Every sheet has the same layout, 11 columns by 4 rows of 64 x 64
// frames, so a cycle keeps its frame numbers when the player changes set (Data/Animations/Player_*.json).
// The figure, a small hooded rune-knife wielder, is built from posed capsules; each set recolours it and
// adds its own trimmings. Build and run with tools/textures/gen-textures.sh.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr int kCell = 64;
constexpr int kCols = 11;
constexpr int kRows = 4;
constexpr float kPi = 3.14159265f;

enum class Set { Powerless, Fire, Earth, Lightning, Flare, TakeOver };

struct Palette {
    Colour cloak, cloakShade, trim, accent, eye;
};

Palette PaletteOf(Set set) {
    switch (set) {
    case Set::Fire:
        return {{0.70f, 0.18f, 0.12f}, {0.45f, 0.10f, 0.08f}, {1.0f, 0.62f, 0.15f}, {1.0f, 0.55f, 0.10f},
                {1.0f, 0.85f, 0.30f}};
    case Set::Earth:
        return {{0.46f, 0.36f, 0.20f}, {0.30f, 0.23f, 0.13f}, {0.42f, 0.62f, 0.26f}, {0.72f, 0.56f, 0.32f},
                {0.55f, 0.85f, 0.35f}};
    case Set::Lightning:
        return {{0.18f, 0.28f, 0.68f}, {0.10f, 0.16f, 0.42f}, {1.0f, 0.90f, 0.30f}, {0.60f, 0.88f, 1.0f},
                {0.85f, 0.95f, 1.0f}};
    case Set::Flare:
        return {{0.56f, 0.22f, 0.62f}, {0.36f, 0.12f, 0.42f}, {1.0f, 0.82f, 0.30f}, {1.0f, 0.85f, 0.95f},
                {1.0f, 1.0f, 1.0f}};
    case Set::TakeOver:
        return {{0.12f, 0.08f, 0.14f}, {0.06f, 0.04f, 0.08f}, {0.48f, 0.10f, 0.16f}, {0.80f, 0.12f, 0.22f},
                {1.0f, 0.15f, 0.15f}};
    case Set::Powerless:
    default:
        return {{0.44f, 0.46f, 0.54f}, {0.28f, 0.29f, 0.35f}, {0.72f, 0.70f, 0.66f}, {0.86f, 0.86f, 0.92f},
                {0.12f, 0.12f, 0.16f}};
    }
}

const Colour kOutline{0.09f, 0.07f, 0.11f};
const Colour kSkin{0.94f, 0.80f, 0.66f};
const Colour kBlade{0.82f, 0.86f, 0.92f};

// One frame's posture, in the frame's own pixels (y down, the figure facing right).
struct Pose {
    Vec body{0, 0};        // shift of the hips
    float lean = 0;        // turn of the upper body about the hips
    Vec footBack{-4, 18};  // feet, from the hips
    Vec footFront{4, 18};
    Vec handBack{-5, 10};  // hands, from the shoulders
    Vec handFront{6, 9};
    float bladeAngle = 1.2f; // direction of the knife in the front hand (0 = forward, pi/2 = down)
    float charge = 0;        // glow gathered at the front hand, 0..1
    float slash = 0;         // progress of the slash arc, 0 = none
    float slashFade = 1;     // opacity of the slash arc
    float impact = 0;        // burst at the feet, 0 = none
    float flutter = 0;       // how far the cloak tail lifts
    float turn = 0;          // whole-figure turn about `pivot` (death)
    Vec pivot{32, 46};
    Vec shift{0, 0};         // whole-figure shift after the turn
    float flash = 0;         // white flash of being hit
    float fade = 1;          // remaining opacity of the frame
    bool rune = false;       // a rune held up (pick-up)
    float streak = 0;        // speed lines behind (dash)
};

// Two-bone reach: the joint between `from` and `to` for bones of `length`, bent to the side of `bend`.
Vec Joint(Vec from, Vec to, float length, float bend) {
    Vec d = to - from;
    float dist = std::hypot(d.x, d.y);
    if (dist > 2 * length - 0.01f) {
        d = d * ((2 * length - 0.01f) / dist);
        dist = 2 * length - 0.01f;
    }
    const Vec mid = from + d * 0.5f;
    const float h = std::sqrt(std::max(0.0f, length * length - dist * dist * 0.25f));
    const Vec perp = dist > 0 ? Vec{-d.y / dist, d.x / dist} : Vec{1, 0};
    return mid + perp * (h * bend);
}

// The figure's parts as capsules and polygons, drawn twice: all outlines first, then all fills, so the
// silhouette gets one dark edge.
class Figure {
public:
    Figure(Image& img, int left, int top, const Pose& pose) : mImg(img), mLeft(left), mTop(top), mPose(pose) {}

    void Capsule(Vec a, Vec b, float r, Colour c) { mParts.push_back({{Place(a), Place(b)}, r, c, false}); }
    void Disc(Vec p, float r, Colour c) { Capsule(p, p, r, c); }
    void Polygon(std::vector<Vec> points, Colour c) {
        for (Vec& p : points)
            p = Place(p);
        mParts.push_back({points, 0, c, true});
    }

    void Render() {
        for (const Part& part : mParts) {
            if (part.polygon)
                for (size_t i = 0, j = part.points.size() - 1; i < part.points.size(); j = i++)
                    mImg.Capsule(part.points[j], part.points[i], 1.2f, kOutline);
            else
                mImg.Capsule(part.points[0], part.points[1], part.radius + 1.2f, kOutline);
        }
        for (const Part& part : mParts) {
            const Colour c = canvas::Mix(part.colour, {1, 1, 1}, mPose.flash);
            if (part.polygon)
                mImg.Polygon(part.points, c);
            else
                mImg.Capsule(part.points[0], part.points[1], part.radius, c);
        }
        mParts.clear();
    }

    // Frame coordinates after the whole-figure turn and shift, in sheet pixels.
    Vec Place(Vec p) const {
        const Vec turned = canvas::Rotate(p, mPose.pivot, mPose.turn) + mPose.shift;
        return {turned.x + mLeft, turned.y + mTop};
    }

private:
    struct Part {
        std::vector<Vec> points;
        float radius;
        Colour colour;
        bool polygon;
    };
    Image& mImg;
    int mLeft, mTop;
    const Pose& mPose;
    std::vector<Part> mParts;
};

// A crescent of `progress` (0..1) of a half turn about `centre`, swept from above to the front.
void SlashArc(Image& img, Vec centre, float radius, float progress, Colour colour, float alpha) {
    const int steps = 18;
    const float start = -kPi * 0.55f, sweep = kPi * 1.05f * progress;
    for (int i = 0; i < steps; ++i) {
        const float t0 = static_cast<float>(i) / steps, t1 = static_cast<float>(i + 1) / steps;
        const Vec a{centre.x + radius * std::cos(start + sweep * t0), centre.y + radius * std::sin(start + sweep * t0)};
        const Vec b{centre.x + radius * std::cos(start + sweep * t1), centre.y + radius * std::sin(start + sweep * t1)};
        const float width = 0.6f + 2.4f * std::sin(kPi * (t0 + t1) * 0.5f);
        img.Capsule(a, b, width, colour, alpha);
        img.Capsule(a, b, width * 0.4f, {1, 1, 1}, alpha);
    }
}

// A zigzag bolt from a to b in `kinks` steps, offset alternately by `amplitude`.
void Bolt(Image& img, Vec a, Vec b, int kinks, float amplitude, Colour colour) {
    const Vec d = b - a;
    const float len = std::hypot(d.x, d.y);
    const Vec perp{-d.y / len, d.x / len};
    Vec prev = a;
    for (int i = 1; i <= kinks; ++i) {
        const float side = i == kinks ? 0.0f : (i % 2 ? amplitude : -amplitude);
        const Vec next = a + d * (static_cast<float>(i) / kinks) + perp * side;
        img.Capsule(prev, next, 1.0f, colour);
        img.Capsule(prev, next, 0.35f, {1, 1, 1});
        prev = next;
    }
}

void DrawFrame(Image& img, int frame, const Pose& pose, Set set) {
    const Palette pal = PaletteOf(set);
    const int left = (frame % kCols) * kCell, top = (frame / kCols) * kCell;
    img.Clip(left, top, left + kCell, top + kCell);
    Figure fig(img, left, top, pose);

    const Vec hip = Vec{32, 41} + pose.body;
    const Vec shoulder = canvas::Rotate(hip + Vec{0, -12}, hip, pose.lean);
    const Vec head = canvas::Rotate(hip + Vec{1, -21}, hip, pose.lean);
    const Vec footBack = hip + pose.footBack, footFront = hip + pose.footFront;
    const Vec handBack = shoulder + pose.handBack, handFront = shoulder + pose.handFront;
    const float flicker = static_cast<float>(frame % 3);

    // Behind the figure: the Flare aura and halo.
    if (set == Set::Flare) {
        img.Glow(fig.Place(shoulder), 26, pal.accent, 0.45f);
        for (int i = 0; i < 16; ++i) {
            const float a0 = kPi * 2 * i / 16, a1 = kPi * 2 * (i + 1) / 16;
            const Vec c = canvas::Rotate(head + Vec{-3, -2}, hip, 0);
            img.Capsule(fig.Place(c + Vec{11 * std::cos(a0), 11 * std::sin(a0)}),
                        fig.Place(c + Vec{11 * std::cos(a1), 11 * std::sin(a1)}), 0.9f, {1.0f, 0.85f, 0.35f});
        }
    }
    if (pose.streak > 0)
        for (int i = 0; i < 3; ++i) {
            const float y = hip.y - 14 + i * 9;
            img.Capsule(fig.Place({hip.x - 30, y}), fig.Place({hip.x - 12 - 4 * i, y}), 0.8f, pal.accent,
                        0.7f * pose.streak);
        }

    // Back limbs.
    fig.Capsule(hip + Vec{-2, 0}, Joint(hip + Vec{-2, 0}, footBack, 9.5f, -1), 3.0f, pal.cloakShade);
    fig.Capsule(Joint(hip + Vec{-2, 0}, footBack, 9.5f, -1), footBack, 2.6f, pal.cloakShade);
    fig.Capsule(footBack, footBack + Vec{3, 0}, 2.4f, kOutline);
    fig.Capsule(shoulder, Joint(shoulder, handBack, 6.5f, 1), 2.4f, pal.cloakShade);
    fig.Capsule(Joint(shoulder, handBack, 6.5f, 1), handBack, 2.2f, pal.cloakShade);
    fig.Disc(handBack, 2.2f, kSkin);

    // Cloak tail, body and hood.
    const float lift = pose.flutter * 6.0f;
    fig.Polygon({shoulder + Vec{-3, -2}, hip + Vec{-11, 7 - lift}, hip + Vec{-6, 10 - lift * 0.5f}, hip + Vec{5, 6},
                 shoulder + Vec{4, 0}},
                pal.cloakShade);
    fig.Capsule(shoulder + Vec{0, 1}, hip + Vec{0, 2}, 6.2f, pal.cloak);
    fig.Capsule(hip + Vec{-5, 3}, hip + Vec{5, 3}, 1.3f, pal.trim); // belt
    fig.Polygon({head + Vec{-6, -4}, head + Vec{-14, 2 + lift * 0.3f}, head + Vec{-5, 5}}, pal.cloak); // hood tip
    fig.Disc(head, 8.0f, pal.cloak);
    fig.Disc(head + Vec{3, 1}, 5.0f, kSkin);
    fig.Capsule(head + Vec{-7, 5}, head + Vec{4, 7}, 1.6f, pal.trim); // scarf
    fig.Render();

    // Eye: dark when Powerless, lit with the element otherwise.
    const Vec eye = fig.Place(head + Vec{5, 0});
    if (set != Set::Powerless)
        img.Glow(eye, 4, pal.eye, 0.8f);
    img.Capsule(eye, eye + Vec{0, 1.5f}, 0.9f, pal.eye);

    // Set trimmings on the body.
    if (set == Set::Earth) {
        fig.Disc(shoulder + Vec{-1, -1}, 4.2f, {0.52f, 0.47f, 0.42f});
        fig.Disc(hip + Vec{-4, 4}, 1.6f, {0.52f, 0.47f, 0.42f});
        fig.Disc(hip + Vec{1, 4.5f}, 1.6f, {0.58f, 0.52f, 0.45f});
        fig.Render();
        img.Capsule(fig.Place(shoulder + Vec{-3, -2}), fig.Place(shoulder + Vec{0, 0}), 0.5f, {0.3f, 0.26f, 0.22f});
    }
    if (set == Set::Fire) {
        const Vec tip = head + Vec{-12, 0};
        const float sway = flicker - 1;
        img.Polygon({fig.Place(tip + Vec{-3, 2}), fig.Place(tip + Vec{-1 + sway, -8}), fig.Place(tip + Vec{3, 1})},
                    {1.0f, 0.45f, 0.1f});
        img.Polygon({fig.Place(tip + Vec{-1.5f, 1.5f}), fig.Place(tip + Vec{sway * 0.5f, -4}), fig.Place(tip + Vec{1.5f, 1})},
                    {1.0f, 0.9f, 0.4f});
    }
    if (set == Set::Lightning) {
        Bolt(img, fig.Place(head + Vec{-3, -8}), fig.Place(head + Vec{-8, -14}), 3, 1.5f, pal.trim);
        const float side = frame % 2 ? 1.0f : -1.0f;
        Bolt(img, fig.Place(hip + Vec{-12, -10 + 4 * side}), fig.Place(hip + Vec{-9, 2}), 3, 1.8f, pal.accent);
    }

    // Front leg.
    fig.Capsule(hip + Vec{2, 0}, Joint(hip + Vec{2, 0}, footFront, 9.5f, -1), 3.0f, pal.cloak);
    fig.Capsule(Joint(hip + Vec{2, 0}, footFront, 9.5f, -1), footFront, 2.6f, pal.cloak);
    fig.Capsule(footFront, footFront + Vec{3, 0}, 2.4f, kOutline);
    fig.Render();

    // Knife, front arm, and what the hand does.
    const Vec bladeTip = handFront + Vec{10 * std::cos(pose.bladeAngle), 10 * std::sin(pose.bladeAngle)};
    fig.Capsule(handFront, bladeTip, 1.3f, kBlade);
    fig.Capsule(shoulder, Joint(shoulder, handFront, 6.5f, 1), 2.4f, pal.cloak);
    fig.Capsule(Joint(shoulder, handFront, 6.5f, 1), handFront, 2.2f, pal.cloak);
    fig.Disc(handFront, 2.3f, kSkin);
    fig.Render();
    img.Capsule(fig.Place(handFront + (bladeTip - handFront) * 0.45f), fig.Place(bladeTip), 0.6f, pal.accent);

    if (pose.charge > 0) {
        img.Glow(fig.Place(handFront), 6 + 12 * pose.charge, pal.accent, 0.9f);
        img.Glow(fig.Place(handFront), 3 + 4 * pose.charge, {1, 1, 1}, 0.9f);
    }
    if (pose.slash > 0)
        SlashArc(img, fig.Place(shoulder), 19, pose.slash, pal.accent, 0.85f * pose.slashFade);
    if (pose.impact > 0) {
        const Vec ground = fig.Place(Vec{hip.x + 6, 60});
        img.Glow(ground, 10 + 14 * pose.impact, pal.accent, 1.0f - 0.5f * pose.impact);
        for (int i = 0; i < 5; ++i) {
            const float a = -kPi * (0.1f + 0.2f * i);
            const Vec dir{std::cos(a), std::sin(a)};
            img.Capsule(ground + dir * (6 + 8 * pose.impact), ground + dir * (12 + 12 * pose.impact), 1.0f, pal.accent,
                        1.0f - 0.6f * pose.impact);
        }
    }
    if (pose.rune) {
        const Vec r = fig.Place(shoulder + Vec{1, -19});
        img.Glow(r, 12, pal.accent, 0.9f);
        img.Polygon({r + Vec{0, -8}, r + Vec{5, 0}, r + Vec{0, 8}, r + Vec{-5, 0}}, pal.trim);
        img.Polygon({r + Vec{0, -4}, r + Vec{2.5f, 0}, r + Vec{0, 4}, r + Vec{-2.5f, 0}}, {1, 1, 1});
    }
    if (pose.fade < 1)
        img.Fade(left, top, left + kCell, top + kCell, pose.fade);
    img.Unclip();
}

// The 44 frames, cycle after cycle in the order of the animation files.
std::vector<Pose> Frames() {
    std::vector<Pose> frames;
    // Idle (0-3): breathing.
    for (int i = 0; i < 4; ++i) {
        Pose p;
        const float b = i == 1 || i == 2 ? 1.0f : 0.0f;
        p.body = {0, b};
        p.footBack = {-4, 18 - b};
        p.footFront = {4, 18 - b};
        p.handFront = {6, 9 - b * 0.5f};
        frames.push_back(p);
    }
    // Run (4-9): a stride of six.
    for (int i = 0; i < 6; ++i) {
        Pose p;
        const float phase = kPi * 2 * i / 6;
        p.lean = 0.18f;
        p.body = {0, -std::fabs(std::sin(phase)) * 2};
        p.footFront = {8 * std::sin(phase), 17 - 3 * std::max(0.0f, std::cos(phase))};
        p.footBack = {-8 * std::sin(phase), 17 - 3 * std::max(0.0f, -std::cos(phase))};
        p.handFront = {-5 * std::sin(phase) + 2, 8};
        p.handBack = {5 * std::sin(phase) - 2, 8};
        p.flutter = 0.5f + 0.3f * std::sin(phase);
        frames.push_back(p);
    }
    // Jump (10-11): take-off and rise.
    for (int i = 0; i < 2; ++i) {
        Pose p;
        p.body = {0, i == 0 ? 2.0f : -4.0f};
        p.footBack = {-6, i == 0 ? 16.0f : 12.0f};
        p.footFront = {5, i == 0 ? 16.0f : 10.0f};
        p.handBack = {-7, -4};
        p.handFront = {7, -5};
        p.bladeAngle = -0.6f;
        p.flutter = 0.3f;
        frames.push_back(p);
    }
    // Fall (12-13): legs down, arms out, cloak up.
    for (int i = 0; i < 2; ++i) {
        Pose p;
        p.body = {0, -2};
        p.footBack = {-5, 17};
        p.footFront = {6, 15.0f + i};
        p.handBack = {-10, -2.0f - i};
        p.handFront = {10, -3.0f + i};
        p.bladeAngle = 0.3f;
        p.flutter = 1.0f;
        frames.push_back(p);
    }
    // Dash (14-16): low and forward.
    for (int i = 0; i < 3; ++i) {
        Pose p;
        p.lean = 0.55f;
        p.body = {2, 3};
        p.footBack = {-13, 12};
        p.footFront = {7, 14};
        p.handBack = {-10, 4};
        p.handFront = {10, 4};
        p.bladeAngle = 0.1f;
        p.flutter = 1.0f;
        p.streak = 1.0f - 0.3f * i;
        frames.push_back(p);
    }
    // Attack_Windup (17-19): the knife drawn back, power gathering.
    for (int i = 0; i < 3; ++i) {
        Pose p;
        const float t = (i + 1) / 3.0f;
        p.lean = -0.2f * t;
        p.body = {-t, t};
        p.footBack = {-7, 18 - t};
        p.footFront = {6, 18 - t};
        p.handFront = {-4 - 5 * t, -2 - 4 * t};
        p.bladeAngle = -1.6f - 0.6f * t;
        p.charge = 0.2f * t;
        frames.push_back(p);
    }
    // Attack_Hold (20-21) and Attack_Charged (22-23): held back, the glow pulsing, then full.
    for (int i = 0; i < 4; ++i) {
        Pose p;
        p.lean = -0.2f;
        p.body = {-1, 1};
        p.footBack = {-7, 17};
        p.footFront = {6, 17};
        p.handFront = {-9, -6};
        p.bladeAngle = -2.2f;
        p.charge = i < 2 ? 0.35f + 0.15f * i : 0.8f + 0.2f * (i - 2);
        p.flutter = i < 2 ? 0.1f : 0.4f;
        frames.push_back(p);
    }
    // Attack_Release (24-26): the slash.
    for (int i = 0; i < 3; ++i) {
        Pose p;
        const float t = (i + 1) / 3.0f;
        p.lean = 0.3f * t;
        p.body = {2 * t, 1};
        p.footBack = {-9, 17};
        p.footFront = {8, 17};
        p.handFront = {4 + 6 * t, -6 + 16 * t};
        p.bladeAngle = -1.0f + 2.0f * t;
        p.slash = t;
        p.flutter = 0.6f;
        frames.push_back(p);
    }
    // Attack_End (27-28): recovering, the arc fading.
    for (int i = 0; i < 2; ++i) {
        Pose p;
        p.lean = 0.2f - 0.1f * i;
        p.body = {1, 1 - i * 0.5f};
        p.footBack = {-7, 17};
        p.footFront = {6, 17};
        p.handFront = {8.0f - 2 * i, 9};
        p.bladeAngle = 1.0f;
        p.slash = 1;
        p.slashFade = 0.5f - 0.3f * i;
        frames.push_back(p);
    }
    // Air_Attack_Impact (29-32): knife overhead, the plunge, the impact, the shock wave.
    for (int i = 0; i < 4; ++i) {
        Pose p;
        p.body = {0, i == 0 ? -6.0f : (i == 1 ? -2.0f : 2.0f)};
        p.footBack = {-5, i < 2 ? 13.0f : 16.0f};
        p.footFront = {6, i < 2 ? 12.0f : 16.0f};
        p.lean = i == 0 ? -0.1f : 0.25f;
        p.handFront = i == 0 ? Vec{2, -13} : Vec{9, 12};
        p.bladeAngle = i == 0 ? -1.5f : 1.5f;
        p.flutter = i < 2 ? 1.0f : 0.2f;
        p.impact = i == 2 ? 0.3f : (i == 3 ? 1.0f : 0.0f);
        frames.push_back(p);
    }
    // Hurt (33-34): knocked back, flashing.
    for (int i = 0; i < 2; ++i) {
        Pose p;
        p.lean = -0.35f;
        p.body = {-3, 1};
        p.footBack = {-6, 18};
        p.footFront = {7, 17};
        p.handBack = {-9, -2};
        p.handFront = {7, -4};
        p.bladeAngle = -0.4f;
        p.flash = i == 0 ? 0.7f : 0.2f;
        frames.push_back(p);
    }
    // Death (35-39): stagger, knees, fall, lying, fading.
    for (int i = 0; i < 5; ++i) {
        Pose p;
        p.lean = i == 0 ? -0.3f : 0.35f;
        p.body = {0, i == 0 ? 1.0f : 6.0f};
        p.footBack = {-6, i == 0 ? 18.0f : 12.0f};
        p.footFront = {8, i == 0 ? 17.0f : 12.0f};
        p.handBack = {-6, 10};
        p.handFront = {5, 11};
        p.bladeAngle = 1.4f;
        p.flash = i == 0 ? 0.5f : 0.0f;
        if (i >= 2) {
            p.turn = i == 2 ? -0.8f : -1.5f;
            p.pivot = {32, 50};
            p.shift = i == 2 ? Vec{4, 2} : Vec{6, 8};
        }
        p.fade = i == 4 ? 0.55f : 1.0f;
        frames.push_back(p);
    }
    // PickUp (40-43): a rune raised, its light growing.
    for (int i = 0; i < 4; ++i) {
        Pose p;
        p.body = {0, i == 0 ? 1.0f : 0.0f};
        p.handBack = {-3, -12};
        p.handFront = {4, -12};
        p.bladeAngle = -1.3f;
        p.rune = true;
        p.charge = 0.15f * i;
        p.flutter = 0.2f * i;
        frames.push_back(p);
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const std::vector<Pose> frames = Frames();
    if (frames.size() != static_cast<size_t>(kCols * kRows)) {
        std::fprintf(stderr, "gen_player: %zu frames for a %d x %d sheet\n", frames.size(), kCols, kRows);
        return 1;
    }
    const std::array<std::pair<Set, const char*>, 6> sets = {{{Set::Powerless, "Player_Powerless"},
                                                              {Set::Fire, "Player_Fire"},
                                                              {Set::Earth, "Player_Earth"},
                                                              {Set::Lightning, "Player_Lightning"},
                                                              {Set::Flare, "Player_Flare"},
                                                              {Set::TakeOver, "Player_TakeOver"}}};
    bool ok = true;
    for (const auto& [set, name] : sets) {
        Image img(kCols * kCell, kRows * kCell);
        for (size_t i = 0; i < frames.size(); ++i)
            DrawFrame(img, static_cast<int>(i), frames[i], set);
        ok = img.Save(folder, name) && ok;
    }
    return ok ? 0 : 1;
}

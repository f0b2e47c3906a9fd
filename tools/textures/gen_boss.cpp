// Writes the boss's sprite sheets, its spells and its dark wisp:
//   Boss_<set>: 8 x 13 frames of 96 x 96, one sheet per element set (Powerless, Fire, Lightning, Earth)
//     (Data/Animations/Boss_*.json): Idle_<facing> 0-19 and Move_<facing> 20-39, four frames each in the
//     order _Side, _3/4, _Forward, _3/4_Backwards, _Backwards; Attack_Windup 40-42, Attack_Charged
//     43-44, Attack_Release 45-48, Attack 49-52 (hitting on 51), Transform 53-56, Death 57-62;
//     the scenes and the shield phase: Speech 64-67, Undressing 68-71, Drop 72-73, Land 74-76,
//     Downed 77-80, Dressing 81-84, Transform_Reverse 85-88; the element leaving the boss: Fire_OFF
//     89-92, Lightning_OFF 93-96, Earth_OFF 97-100.
//   EarthSpike, LightningTrap: 4 x 3 frames of 64 x 64: Windup 0-3, Attack 4-7, Death 8-11.
//   FireVolley, VoidBlast: 4 x 2 frames of 64 x 64: Idle 0-3, Death 4-7.
//   DarkWisp: 4 x 1 frames of 32 x 32: Idle 0-3.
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
const Colour kOutline{0.07f, 0.05f, 0.09f};
const Colour kWhite{1.0f, 1.0f, 1.0f};

struct Set {
    const char* name;
    Colour robe, trim, glow;
};

const Set kSets[] = {
    {"Powerless", {0.22f, 0.18f, 0.30f}, {0.55f, 0.50f, 0.65f}, {0.75f, 0.65f, 1.00f}},
    {"Fire", {0.45f, 0.12f, 0.10f}, {0.90f, 0.55f, 0.20f}, {1.00f, 0.55f, 0.15f}},
    {"Lightning", {0.12f, 0.18f, 0.45f}, {0.60f, 0.80f, 1.00f}, {0.70f, 0.92f, 1.00f}},
    {"Earth", {0.28f, 0.24f, 0.14f}, {0.55f, 0.70f, 0.30f}, {0.55f, 0.85f, 0.35f}},
};

// How the boss's face turns for a facing: the horizontal shift of the face in the hood (in cell
// pixels, towards the left as sprites face left) and whether the eyes show.
struct Facing {
    float shift;
    bool eyes;
};
const Facing kFacings[] = {{-12.0f, true}, {-6.0f, true}, {0.0f, true}, {-5.0f, false}, {0.0f, false}};

struct Pose {
    float bob = 0;      // float height change
    float lean = 0;     // forward lean
    float arms = 0;     // 0 down .. 1 raised high
    float orb = 0;      // gathered power between the hands, 0..1
    float burst = 0;    // released power, 0..1
    float swing = 0;    // staff swing, -1..1
    float spin = 0;     // transform swirl, 0..1
    float sink = 0;     // death: 0 floating .. 1 gone
    float mantle = 0;   // the outer cloak: 0 off .. 1 worn
    float speak = 0;    // the glow of a voice in the hood, 0..1
    float crouch = 0;   // 0 floating .. 1 lying on the ground
    float dim = 0;      // an element's colours fading to the powerless ones, 0..1
    int element = -1;   // the element set that fades (index into kSets), -1 none
    Facing facing{-12.0f, true};
};

// The frames after the first 63: the scenes, the shield phase and the element leaving the boss.
Pose ScenePoseOf(int frame) {
    Pose p;
    p.facing = kFacings[2];
    if (frame <= 67) {
        p.mantle = 1.0f;
        p.speak = (frame % 2 == 0) ? 1.0f : 0.4f;
        p.arms = 0.15f * static_cast<float>(frame - 64);
    } else if (frame <= 71) {
        p.mantle = 1.0f - static_cast<float>(frame - 67) / 4.0f;
    } else if (frame <= 73) {
        p.arms = 0.8f;
        p.bob = frame == 72 ? -3.0f : 3.0f;
    } else if (frame <= 76) {
        p.crouch = 0.35f * static_cast<float>(frame - 73);
    } else if (frame <= 80) {
        p.crouch = 1.0f;
        p.bob = (frame % 2) ? 1.0f : 0.0f;
    } else if (frame <= 84) {
        p.mantle = static_cast<float>(frame - 80) / 4.0f;
    } else if (frame <= 88) {
        p.spin = 1.0f - static_cast<float>(frame - 85) / 4.0f;
    } else {
        const int step = (frame - 89) % 4;
        p.element = 1 + (frame - 89) / 4;
        p.dim = static_cast<float>(step + 1) / 4.0f;
        p.spin = 0.25f * static_cast<float>(step);
    }
    return p;
}

Pose PoseOf(int frame) {
    Pose p;
    if (frame < 40) {
        const int cycle = frame / 4, step = frame % 4;
        p.facing = kFacings[cycle % 5];
        p.bob = 3.0f * std::sin(step * kPi / 2.0f);
        if (cycle >= 5)
            p.lean = 0.25f;
    } else if (frame <= 42) {
        p.arms = 0.35f * static_cast<float>(frame - 39);
        p.orb = 0.2f * static_cast<float>(frame - 40);
    } else if (frame <= 44) {
        p.arms = 1.0f;
        p.orb = frame == 43 ? 0.8f : 1.0f;
    } else if (frame <= 48) {
        p.arms = 1.0f - 0.2f * static_cast<float>(frame - 45);
        p.burst = 0.25f * static_cast<float>(frame - 44);
    } else if (frame <= 52) {
        const float swings[] = {-0.8f, -0.3f, 1.0f, 0.6f};
        p.swing = swings[frame - 49];
        p.lean = frame == 51 ? 0.35f : 0.1f;
    } else if (frame <= 56) {
        p.spin = static_cast<float>(frame - 52) / 4.0f;
    } else {
        p.sink = static_cast<float>(frame - 57) / 5.0f;
    }
    return p;
}

void DrawFigure(Image& img, int left, int top, const Pose& p, const Set& set);

// A hooded sorcerer floating above a trail of mist, a staff in the left hand.
void DrawBoss(Image& img, int frame, const Set& set) {
    constexpr int kCell = 96, kCols = 8;
    const int left = (frame % kCols) * kCell, top = (frame / kCols) * kCell;
    img.Clip(left, top, left + kCell, top + kCell);
    if (frame == 63 || frame > 100)
        return;
    const Pose p = frame < 63 ? PoseOf(frame) : ScenePoseOf(frame);
    if (p.element >= 0) {
        // The element leaving: its colours fade into the powerless ones.
        const Set& from = kSets[p.element];
        const Set& to = kSets[0];
        const Set faded{set.name, canvas::Mix(from.robe, to.robe, p.dim), canvas::Mix(from.trim, to.trim, p.dim),
                        canvas::Mix(from.glow, to.glow, p.dim)};
        Pose plain = p;
        plain.element = -1;
        DrawFigure(img, left, top, plain, faded);
        return;
    }
    DrawFigure(img, left, top, p, set);
}

void DrawFigure(Image& img, int left, int top, const Pose& p, const Set& set) {
    const Vec o{static_cast<float>(left), static_cast<float>(top) + p.bob + p.sink * 20.0f + p.crouch * 12.0f};
    const float alpha = 1.0f - 0.9f * p.sink;
    auto at = [&](float x, float y) { return o + Vec{x - p.lean * (80.0f - y) * 0.3f, y}; };

    img.Glow(o + Vec{48, 52}, 40, set.glow, 0.25f + 0.5f * p.orb + 0.6f * p.spin);
    // Mist trail below the robe; a boss on the ground lies in a pool of it.
    for (int i = 0; i < 4; ++i)
        img.Disc(at(48.0f + (i - 1.5f) * (7.0f + 6.0f * p.crouch), 82.0f + (i % 2) * 3.0f - p.crouch * 6.0f),
                 6.0f - i * 0.5f, set.trim, 0.35f * alpha);
    // Robe.
    const std::vector<Vec> robe = {at(48, 24), at(66, 46), at(70, 82), at(26, 82), at(30, 46)};
    std::vector<Vec> rim;
    for (const Vec& v : robe)
        rim.push_back(v + Vec{(v.x - (o.x + 48)) * 0.08f, (v.y - (o.y + 54)) * 0.06f});
    img.Polygon(rim, kOutline, alpha);
    img.Polygon(robe, set.robe, alpha);
    img.Capsule(at(40, 50), at(56, 50), 2.0f, set.trim, alpha);
    // Arms, raised for a spell.
    const float armY = 58.0f - 26.0f * p.arms;
    for (float side : {-1.0f, 1.0f}) {
        img.Capsule(at(48 + side * 12, 40), at(48 + side * (18 - 4 * p.arms), armY), 4.6f, kOutline, alpha);
        img.Capsule(at(48 + side * 12, 40), at(48 + side * (18 - 4 * p.arms), armY), 3.4f, set.robe, alpha);
    }
    // Staff in the left hand, swung for the melee attack.
    const Vec hand = at(30, 58 - 10 * p.arms);
    const Vec tip = canvas::Rotate(hand + Vec{0, -36}, hand, -p.swing * 1.4f);
    img.Capsule(hand + Vec{0, 14}, tip, 2.4f, kOutline, alpha);
    img.Capsule(hand + Vec{0, 14}, tip, 1.6f, {0.45f, 0.32f, 0.20f}, alpha);
    img.Disc(tip, 4.0f, set.glow, alpha);
    // Hood and face.
    img.Disc(at(48, 22), 13.0f, kOutline, alpha);
    img.Disc(at(48, 22), 11.5f, set.robe, alpha);
    if (p.facing.eyes) {
        const Vec face = at(48 + p.facing.shift * 0.5f, 24);
        img.Disc(face, 7.0f, {0.05f, 0.04f, 0.06f}, alpha);
        const float spread = p.facing.shift < -8.0f ? 0.0f : 3.0f;
        img.Disc(face + Vec{-spread, 0}, 1.6f, set.glow, alpha);
        if (spread > 0.0f)
            img.Disc(face + Vec{spread, 0}, 1.6f, set.glow, alpha);
    } else {
        img.Capsule(at(48 + p.facing.shift, 14), at(48 + p.facing.shift, 30), 1.5f, set.trim, alpha);
    }
    if (p.speak > 0.0f)
        img.Glow(at(48, 28), 5.0f, set.glow, 0.6f * p.speak);
    // The outer cloak over the shoulders, slipping down as it comes off.
    if (p.mantle > 0.0f) {
        const float drop = (1.0f - p.mantle) * 24.0f;
        const std::vector<Vec> cloak = {at(34, 30 + drop), at(62, 30 + drop), at(74, 84), at(22, 84)};
        img.Polygon(cloak, kOutline, alpha * p.mantle);
        const std::vector<Vec> inner = {at(36, 32 + drop), at(60, 32 + drop), at(71, 82), at(25, 82)};
        img.Polygon(inner, Scale(set.robe, 0.6f), alpha * p.mantle);
        img.Capsule(at(36, 32 + drop), at(60, 32 + drop), 2.5f, set.trim, alpha * p.mantle);
    }
    // Gathered and released power.
    if (p.orb > 0.0f)
        img.Glow(at(48, armY - 6), 6.0f + 10.0f * p.orb, set.glow, 0.9f);
    if (p.burst > 0.0f)
        for (int i = 0; i < 8; ++i) {
            const float a = i * kPi / 4.0f;
            const Vec c = at(48, armY - 6);
            img.Capsule(c, c + Vec{std::cos(a), std::sin(a)} * (10.0f + 30.0f * p.burst), 1.5f, set.glow,
                        1.0f - p.burst * 0.8f);
        }
    if (p.spin > 0.0f)
        for (int i = 0; i < 8; ++i) {
            const float a = p.spin * 2.0f * kPi + i * kPi / 4.0f;
            img.Disc(at(48 + 30 * std::cos(a), 50 + 18 * std::sin(a)), 3.0f, set.glow, 1.0f);
        }
    if (p.sink > 0.0f)
        img.Glow(o + Vec{48, 60}, 30.0f, kWhite, 0.4f * (1.0f - p.sink));
}

void WriteBoss(const std::string& folder) {
    for (const Set& set : kSets) {
        Image img(96 * 8, 96 * 13);
        for (int frame = 0; frame < 104; ++frame)
            DrawBoss(img, frame, set);
        img.Unclip();
        img.Save(folder, std::string("Boss_") + set.name);
    }
}

// A 64-pixel cell of a spell sheet; `t` runs 0..1 within the cell's cycle.
struct Cell {
    Image& img;
    Vec o;
    Vec At(float x, float y) const { return o + Vec{x, y}; }
};

Cell Open(Image& img, int frame, int cols, int size = 64) {
    const int left = (frame % cols) * size, top = (frame / cols) * size;
    img.Clip(left, top, left + size, top + size);
    return Cell{img, Vec{static_cast<float>(left), static_cast<float>(top)}};
}

// Stone spikes breaking out of the ground: a crack (windup), spikes rising (attack), crumbling (death).
void WriteEarthSpike(const std::string& folder) {
    Image img(256, 192);
    const Colour rock{0.45f, 0.38f, 0.26f}, dark{0.25f, 0.20f, 0.13f}, moss{0.45f, 0.70f, 0.30f};
    for (int frame = 0; frame < 12; ++frame) {
        Cell c = Open(img, frame, 4);
        const int step = frame % 4;
        if (frame < 4) {
            img.Capsule(c.At(32 - 6.0f * step, 60), c.At(32 + 6.0f * step, 60), 1.5f + step * 0.6f, dark);
            img.Glow(c.At(32, 58), 6.0f + 4.0f * step, moss, 0.4f);
            continue;
        }
        const float height = frame < 8 ? 14.0f * (step + 1) : 56.0f * (1.0f - 0.25f * step);
        const float alpha = frame < 8 ? 1.0f : 1.0f - 0.25f * step;
        for (int s = -1; s <= 1; ++s) {
            const float h = height * (s == 0 ? 1.0f : 0.7f);
            const std::vector<Vec> spike = {c.At(32 + s * 14 - 7, 62), c.At(32 + s * 14 + 7, 62),
                                            c.At(32 + s * 14 + 1, 62 - h)};
            img.Polygon(spike, kOutline, alpha);
            const std::vector<Vec> inner = {c.At(32 + s * 14 - 5, 61), c.At(32 + s * 14 + 5, 61),
                                            c.At(32 + s * 14 + 1, 64 - h)};
            img.Polygon(inner, rock, alpha);
        }
        if (frame >= 8)
            for (int i = 0; i < 5; ++i)
                img.Disc(c.At(14.0f + i * 9.0f, 58.0f - step * 3.0f + (i % 2) * 4.0f), 2.5f, dark, alpha);
    }
    img.Unclip();
    img.Save(folder, "EarthSpike");
}

// A sigil on the ground that crackles with arcs of lightning.
void WriteLightningTrap(const std::string& folder) {
    Image img(256, 192);
    const Colour bolt{0.75f, 0.92f, 1.0f}, deep{0.20f, 0.35f, 0.85f};
    for (int frame = 0; frame < 12; ++frame) {
        Cell c = Open(img, frame, 4);
        const int step = frame % 4;
        const float ring = frame < 4 ? 0.25f * (step + 1) : frame < 8 ? 1.0f : 1.0f - 0.25f * step;
        img.Glow(c.At(32, 54), 24.0f * ring, deep, 0.6f);
        for (int i = 0; i < 12; ++i) {
            const float a = i * kPi / 6.0f + step * 0.3f;
            if (static_cast<float>(i) < 12.0f * ring)
                img.Disc(c.At(32 + 22 * std::cos(a), 54 + 6 * std::sin(a)), 1.6f, bolt);
        }
        if (frame >= 4 && frame < 8)
            for (int arc = 0; arc < 3; ++arc) {
                Vec from = c.At(20.0f + arc * 12.0f, 56);
                for (int seg = 0; seg < 5; ++seg) {
                    const float jitter = ((seg + arc + step) % 3 - 1) * 5.0f;
                    const Vec to = from + Vec{jitter, -9.0f};
                    img.Capsule(from, to, 1.4f, bolt);
                    from = to;
                }
            }
    }
    img.Unclip();
    img.Save(folder, "LightningTrap");
}

// A ball of fire with a tail (flying) and its burst (death); the sprite points right.
void WriteFireVolley(const std::string& folder) {
    Image img(256, 128);
    const Colour core{1.0f, 0.9f, 0.5f}, flame{1.0f, 0.45f, 0.1f};
    for (int frame = 0; frame < 8; ++frame) {
        Cell c = Open(img, frame, 4);
        const int step = frame % 4;
        if (frame < 4) {
            for (int i = 0; i < 5; ++i)
                img.Disc(c.At(38.0f - i * 6.0f, 32.0f + ((i + step) % 2 ? 2.0f : -2.0f)), 9.0f - i * 1.5f, flame,
                         0.8f - i * 0.12f);
            img.Disc(c.At(40, 32), 8.0f, core);
        } else {
            const float r = 8.0f + 6.0f * step;
            img.Glow(c.At(32, 32), r + 6.0f, flame, 1.0f - 0.22f * step);
            img.Disc(c.At(32, 32), r * 0.5f, core, 1.0f - 0.25f * step);
        }
    }
    img.Unclip();
    img.Save(folder, "FireVolley");
}

// A dark sphere with a violet rim that swirls (idle) and bursts (death).
void WriteVoidBlast(const std::string& folder) {
    Image img(256, 128);
    const Colour rim{0.65f, 0.40f, 1.0f}, core{0.05f, 0.02f, 0.10f};
    for (int frame = 0; frame < 8; ++frame) {
        Cell c = Open(img, frame, 4);
        const int step = frame % 4;
        if (frame < 4) {
            img.Glow(c.At(32, 32), 30.0f, rim, 0.7f);
            img.Disc(c.At(32, 32), 22.0f, core);
            for (int i = 0; i < 6; ++i) {
                const float a = i * kPi / 3.0f + step * kPi / 8.0f;
                img.Disc(c.At(32 + 18 * std::cos(a), 32 + 18 * std::sin(a)), 2.0f, rim);
            }
        } else {
            const float fade = 1.0f - 0.25f * step;
            img.Glow(c.At(32, 32), 30.0f + 2.0f * step, rim, fade);
            img.Disc(c.At(32, 32), 22.0f * fade, core, fade);
        }
    }
    img.Unclip();
    img.Save(folder, "VoidBlast");
}

// A small dark flame with a violet glow.
void WriteDarkWisp(const std::string& folder) {
    Image img(128, 32);
    for (int frame = 0; frame < 4; ++frame) {
        Cell c = Open(img, frame, 4, 32);
        img.Glow(c.At(16, 17), 14.0f, {0.6f, 0.35f, 1.0f}, 0.6f + 0.1f * (frame % 2));
        const std::vector<Vec> flame = {c.At(9, 22), c.At(23, 22), c.At(16.0f + (frame - 1.5f), 4)};
        img.Polygon(flame, {0.12f, 0.05f, 0.20f});
        img.Disc(c.At(16, 20), 6.0f, {0.12f, 0.05f, 0.20f});
        img.Disc(c.At(14, 18), 1.2f, {0.9f, 0.8f, 1.0f});
        img.Disc(c.At(18, 18), 1.2f, {0.9f, 0.8f, 1.0f});
    }
    img.Unclip();
    img.Save(folder, "DarkWisp");
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    WriteBoss(folder);
    WriteEarthSpike(folder);
    WriteLightningTrap(folder);
    WriteFireVolley(folder);
    WriteVoidBlast(folder);
    WriteDarkWisp(folder);
    return 0;
}

// Placeholder art of the in-game HUD: the health frame (four fill bands), the health bar (a four-frame
// shimmer), the mana bar, the element slot (plain and selected), the five element icons (four
// pulsing frames each) and the boss's health and shield bars with their frames. Sheets are single
// rows of equal frames.
#include <cmath>
#include <string>
#include <vector>

#include "Canvas.h"

namespace {

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

constexpr float kPi = 3.14159265f;

// A rectangle outline `thickness` pixels wide inside [x0, x1) x [y0, y1).
void Border(Image& img, int x0, int y0, int x1, int y1, int thickness, Colour colour, float alpha = 1.0f) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const bool edge = x < x0 + thickness || x >= x1 - thickness || y < y0 + thickness || y >= y1 - thickness;
            if (edge)
                img.Blend(x, y, colour, alpha);
        }
}

void Fill(Image& img, int x0, int y0, int x1, int y1, Colour colour, float alpha = 1.0f) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            img.Blend(x, y, colour, alpha);
}

// The frame around the health bar: a bronze border with a gem at its left end whose colour tells the
// band (full, two thirds, one third, empty). The inside stays clear: the bar shows through.
Image HealthFrame() {
    constexpr int w = 160, h = 24;
    const Colour gems[4] = {{0.95f, 0.15f, 0.2f}, {0.95f, 0.5f, 0.15f}, {0.6f, 0.1f, 0.1f}, {0.3f, 0.3f, 0.32f}};
    const Colour bronze{0.72f, 0.52f, 0.25f};
    Image img(w * 4, h);
    for (int band = 0; band < 4; ++band) {
        const int left = band * w;
        img.Clip(left, 0, left + w, h);
        Border(img, left + 16, 4, left + w, h - 4, 2, bronze);
        Border(img, left + 17, 5, left + w - 1, h - 5, 1, Colour{0.25f, 0.16f, 0.08f});
        img.Disc({left + 12.0f, h / 2.0f}, 11.0f, bronze);
        img.Disc({left + 12.0f, h / 2.0f}, 8.5f, Colour{0.12f, 0.08f, 0.05f});
        const float fill = 1.0f - band / 3.0f;
        img.Disc({left + 12.0f, h / 2.0f}, 3.0f + 4.5f * std::max(fill, 0.2f), gems[band]);
        if (band < 3)
            img.Disc({left + 10.0f, h / 2.0f - 2.5f}, 1.8f, Colour{1.0f, 0.9f, 0.85f}, 0.8f);
        else // the empty gem is cracked
            img.Capsule({left + 8.0f, 7.0f}, {left + 15.0f, 17.0f}, 0.7f, Colour{0.08f, 0.08f, 0.08f});
    }
    img.Unclip();
    return img;
}

// A horizontal bar in `base`, lighter at the top, with a soft highlight at `highlight` (0..1 of the
// width, negative for none).
void Bar(Image& img, int left, int w, int h, Colour base, float highlight) {
    for (int y = 0; y < h; ++y) {
        const float shade = 1.15f - 0.5f * static_cast<float>(y) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            float light = 0.0f;
            if (highlight >= 0.0f)
                light = std::max(0.0f, 1.0f - std::fabs(static_cast<float>(x) / w - highlight) * 8.0f);
            img.Blend(left + x, y, canvas::Mix(canvas::Scale(base, shade), Colour{1.0f, 1.0f, 1.0f}, 0.5f * light), 1.0f);
        }
    }
}

Image HealthBar() {
    constexpr int w = 128, h = 12;
    Image img(w * 4, h);
    for (int frame = 0; frame < 4; ++frame)
        Bar(img, frame * w, w, h, Colour{0.85f, 0.12f, 0.15f}, 0.125f + 0.25f * frame);
    return img;
}

Image ManaBar() {
    constexpr int w = 128, h = 8;
    Image img(w, h);
    Bar(img, 0, w, h, Colour{0.2f, 0.45f, 0.95f}, -1.0f);
    return img;
}

// The boss's bars: a long crimson health bar and a thin pale-blue shield bar under it.
Image BossHealthBar() {
    constexpr int w = 256, h = 12;
    Image img(w, h);
    Bar(img, 0, w, h, Colour{0.8f, 0.1f, 0.3f}, -1.0f);
    return img;
}

Image BossShieldBar() {
    constexpr int w = 256, h = 8;
    Image img(w, h);
    Bar(img, 0, w, h, Colour{0.45f, 0.8f, 1.0f}, -1.0f);
    return img;
}

// The frame around the boss's health bar: a dark violet border with a horn at each end; the third
// frame, shown once the boss is beaten, is dull and grey. The inside stays clear.
Image BossHealthFrame() {
    constexpr int w = 272, h = 24;
    Image img(w * 3, h);
    for (int frame = 0; frame < 3; ++frame) {
        const int left = frame * w;
        const Colour rim = frame == 2 ? Colour{0.4f, 0.4f, 0.42f} : Colour{0.62f, 0.38f, 0.85f};
        img.Clip(left, 0, left + w, h);
        Border(img, left + 5, 5, left + w - 5, h - 5, 2, rim);
        Border(img, left + 7, 7, left + w - 7, h - 7, 1, Colour{0.12f, 0.06f, 0.16f});
        img.Polygon({{left + 0.0f, h / 2.0f}, {left + 7.0f, 3.0f}, {left + 7.0f, h - 3.0f}}, rim);
        img.Polygon({{left + static_cast<float>(w), h / 2.0f}, {left + w - 7.0f, 3.0f}, {left + w - 7.0f, h - 3.0f}}, rim);
    }
    img.Unclip();
    return img;
}

// The thin frame around the boss's shield bar; hidden once the shield is broken.
Image BossShieldFrame() {
    constexpr int w = 272, h = 16;
    Image img(w, h);
    Border(img, 6, 3, w - 6, h - 3, 2, Colour{0.7f, 0.9f, 1.0f});
    return img;
}

// A dark stone square; the selected one has a golden rim and glow.
Image ElementSlot() {
    constexpr int s = 32;
    Image img(s * 2, s);
    for (int frame = 0; frame < 2; ++frame) {
        const int left = frame * s;
        Fill(img, left + 2, 2, left + s - 2, s - 2, Colour{0.1f, 0.1f, 0.13f}, 0.85f);
        if (frame == 1) {
            img.Clip(left, 0, left + s, s);
            img.Glow({left + s / 2.0f, s / 2.0f}, 16.0f, Colour{1.0f, 0.8f, 0.3f}, 0.35f);
            img.Unclip();
        }
        Border(img, left + 1, 1, left + s - 1, s - 1, 2,
               frame == 1 ? Colour{1.0f, 0.82f, 0.3f} : Colour{0.55f, 0.55f, 0.6f});
    }
    return img;
}

// One element's icon in four frames whose glow pulses.
Image ElementIcon(int element) {
    constexpr int s = 32;
    const Colour colours[5] = {{0.7f, 0.7f, 0.72f}, {1.0f, 0.45f, 0.1f}, {1.0f, 0.95f, 0.3f},
                               {0.5f, 0.75f, 0.3f}, {1.0f, 0.95f, 0.8f}};
    const Colour c = colours[element];
    Image img(s * 4, s);
    for (int frame = 0; frame < 4; ++frame) {
        const float l = static_cast<float>(frame * s);
        const float pulse = 0.25f + 0.2f * std::sin(frame * kPi / 2.0f);
        img.Clip(frame * s, 0, frame * s + s, s);
        img.Glow({l + 16.0f, 16.0f}, 15.0f, c, pulse);
        switch (element) {
        case 0: // Powerless: a hollow ring
            img.Disc({l + 16.0f, 16.0f}, 9.0f, c);
            img.Disc({l + 16.0f, 16.0f}, 5.5f, Colour{0.15f, 0.15f, 0.17f});
            break;
        case 1: // Fire: a flame
            img.Polygon({{l + 16.0f, 3.0f}, {l + 24.0f, 16.0f}, {l + 23.0f, 24.0f}, {l + 16.0f, 29.0f},
                         {l + 9.0f, 24.0f}, {l + 8.0f, 16.0f}},
                        c);
            img.Polygon({{l + 16.0f, 13.0f}, {l + 20.0f, 21.0f}, {l + 16.0f, 26.0f}, {l + 12.0f, 21.0f}},
                        Colour{1.0f, 0.85f, 0.3f});
            break;
        case 2: // Lightning: a bolt
            img.Polygon({{l + 19.0f, 2.0f}, {l + 9.0f, 18.0f}, {l + 15.0f, 18.0f}, {l + 12.0f, 30.0f},
                         {l + 23.0f, 13.0f}, {l + 17.0f, 13.0f}},
                        c);
            break;
        case 3: // Earth: a boulder with a leaf
            img.Disc({l + 16.0f, 18.0f}, 9.5f, Colour{0.5f, 0.36f, 0.22f});
            img.Capsule({l + 16.0f, 9.0f}, {l + 22.0f, 4.0f}, 2.5f, c);
            break;
        default: // Flare: a four-pointed star
            img.Polygon({{l + 16.0f, 2.0f}, {l + 19.0f, 13.0f}, {l + 30.0f, 16.0f}, {l + 19.0f, 19.0f},
                         {l + 16.0f, 30.0f}, {l + 13.0f, 19.0f}, {l + 2.0f, 16.0f}, {l + 13.0f, 13.0f}},
                        c);
            break;
        }
    }
    img.Unclip();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const char* names[5] = {"Powerless", "Fire", "Lightning", "Earth", "Flare"};
    bool ok = HealthFrame().Save(folder, "HUD_HealthFrame");
    ok = HealthBar().Save(folder, "HUD_HealthBar") && ok;
    ok = ManaBar().Save(folder, "HUD_ManaBar") && ok;
    ok = ElementSlot().Save(folder, "HUD_ElementSlot") && ok;
    ok = BossHealthBar().Save(folder, "HUD_BossHealthBar") && ok;
    ok = BossShieldBar().Save(folder, "HUD_BossShieldBar") && ok;
    ok = BossHealthFrame().Save(folder, "HUD_BossHealthFrame") && ok;
    ok = BossShieldFrame().Save(folder, "HUD_BossShieldFrame") && ok;
    for (int element = 0; element < 5; ++element)
        ok = ElementIcon(element).Save(folder, std::string("HUD_ElementIcon_") + names[element]) && ok;
    return ok ? 0 : 1;
}

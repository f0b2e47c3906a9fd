// Writes the screen and backdrop textures the engine loads from Data/Textures/: the three layers of
// the first level's parallax backdrop (far peaks, middle hills, near pines), the splash card, and the
// cursor's sheet (three little runes, two frames each). Build and run with
// tools/textures/gen-textures.sh.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"

using canvas::Colour;
using canvas::Image;
using canvas::Vec;

namespace {

// A small deterministic noise, so that the art is the same on every run.
float Hash(int x) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

float SmoothNoise(float x) {
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    const float t = f * f * (3.0f - 2.0f * f);
    return Hash(i) * (1.0f - t) + Hash(i + 1) * t;
}

// A ridge line across the image: the height in pixels from the top at column x.
float Ridge(float x, float base, float amplitude, float scale, int seed) {
    float h = 0.0f, a = 1.0f, s = scale;
    for (int octave = 0; octave < 4; ++octave) {
        h += a * SmoothNoise(x / s + static_cast<float>(seed * 17 + octave * 31));
        a *= 0.5f;
        s *= 0.5f;
    }
    return base - amplitude * h / 1.875f;
}

// Fills below the ridge with a vertical blend from `top` to `bottom`; the width wraps seamlessly
// enough for a layer that is drawn wide.
void FillBelowRidge(Image& image, float base, float amplitude, float scale, int seed, Colour top, Colour bottom) {
    const int w = image.Width(), h = image.Height();
    for (int x = 0; x < w; ++x) {
        const float ridge = Ridge(static_cast<float>(x), base, amplitude, scale, seed);
        for (int y = 0; y < h; ++y) {
            const float cover = std::clamp(static_cast<float>(y) + 0.5f - ridge, 0.0f, 1.0f);
            if (cover <= 0.0f)
                continue;
            const float t = std::clamp((static_cast<float>(y) - ridge) / (static_cast<float>(h) - ridge + 1.0f), 0.0f, 1.0f);
            image.Blend(x, y, canvas::Mix(top, bottom, t), cover);
        }
    }
}

bool FarPeaks(const std::string& folder) {
    Image image(1024, 512);
    // Night sky with a low glow, then snowy peaks.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const float t = static_cast<float>(y) / static_cast<float>(image.Height());
            image.Blend(x, y, canvas::Mix({0.05f, 0.06f, 0.16f}, {0.28f, 0.2f, 0.34f}, t), 1.0f);
        }
    for (int i = 0; i < 90; ++i) {
        const Vec star{Hash(i * 3 + 1) * 1024.0f, Hash(i * 3 + 2) * 260.0f};
        image.Disc(star, 0.6f + Hash(i * 3 + 3) * 0.9f, {0.9f, 0.9f, 1.0f}, 0.5f + 0.5f * Hash(i));
    }
    image.Glow({760.0f, 120.0f}, 90.0f, {0.95f, 0.9f, 0.75f}, 0.35f);
    image.Disc({760.0f, 120.0f}, 26.0f, {0.97f, 0.95f, 0.85f});
    FillBelowRidge(image, 330.0f, 210.0f, 260.0f, 1, {0.32f, 0.3f, 0.45f}, {0.16f, 0.15f, 0.26f});
    // Snow on the upper slopes.
    for (int x = 0; x < image.Width(); ++x) {
        const float ridge = Ridge(static_cast<float>(x), 330.0f, 210.0f, 260.0f, 1);
        for (int y = static_cast<int>(ridge); y < static_cast<int>(ridge) + 10 && ridge < 230.0f; ++y)
            image.Blend(x, y, {0.85f, 0.86f, 0.95f}, 0.7f * (1.0f - static_cast<float>(y - static_cast<int>(ridge)) / 10.0f));
    }
    return image.Save(folder, "Backdrop_Far");
}

bool MiddleHills(const std::string& folder) {
    Image image(1024, 512);
    FillBelowRidge(image, 380.0f, 140.0f, 200.0f, 2, {0.16f, 0.2f, 0.26f}, {0.08f, 0.1f, 0.14f});
    return image.Save(folder, "Backdrop_Mid");
}

// Twice as wide as the others: this layer moves most against the screen, so it is drawn widest.
bool NearPines(const std::string& folder) {
    Image image(2048, 512);
    const Colour pine{0.04f, 0.07f, 0.08f};
    FillBelowRidge(image, 470.0f, 40.0f, 160.0f, 3, pine, {0.02f, 0.03f, 0.04f});
    for (int i = 0; i < 52; ++i) {
        const float x = static_cast<float>(i) * 40.0f + Hash(i + 100) * 30.0f;
        const float ground = Ridge(x, 470.0f, 40.0f, 160.0f, 3);
        const float height = 120.0f + Hash(i + 200) * 160.0f;
        const float half = height * 0.22f;
        for (int tier = 0; tier < 4; ++tier) {
            const float top = ground - height + static_cast<float>(tier) * height * 0.2f;
            const float bottom = top + height * 0.38f;
            const float w = half * (0.5f + 0.18f * static_cast<float>(tier));
            image.Polygon({{x, top}, {x + w, bottom}, {x - w, bottom}}, pine);
        }
        image.Capsule({x, ground - height * 0.2f}, {x, ground + 4.0f}, 3.0f, {0.05f, 0.04f, 0.03f});
    }
    return image.Save(folder, "Backdrop_Near");
}

// The splash card: a flame rune in a ring above a bar, on a dark plate.
bool SplashCard(const std::string& folder) {
    Image image(1024, 512);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const float d = std::hypot(static_cast<float>(x) - 512.0f, (static_cast<float>(y) - 256.0f) * 2.0f) / 560.0f;
            image.Blend(x, y, canvas::Mix({0.12f, 0.08f, 0.14f}, {0.02f, 0.02f, 0.04f}, std::clamp(d, 0.0f, 1.0f)), 1.0f);
        }
    const Vec centre{512.0f, 210.0f};
    image.Glow(centre, 190.0f, {1.0f, 0.55f, 0.2f}, 0.45f);
    for (int i = 0; i < 360; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 180.0f;
        image.Disc({centre.x + std::cos(a) * 120.0f, centre.y + std::sin(a) * 120.0f}, 5.0f, {0.95f, 0.75f, 0.4f});
    }
    // The flame: three tongues.
    image.Polygon({{512, 110}, {566, 250}, {512, 300}, {458, 250}}, {1.0f, 0.5f, 0.15f});
    image.Polygon({{470, 170}, {500, 270}, {470, 300}, {440, 260}}, {0.95f, 0.35f, 0.1f});
    image.Polygon({{554, 170}, {584, 260}, {554, 300}, {524, 270}}, {0.95f, 0.35f, 0.1f});
    image.Polygon({{512, 180}, {536, 260}, {512, 290}, {488, 260}}, {1.0f, 0.9f, 0.55f});
    // A bar under the rune.
    image.Capsule({352.0f, 400.0f}, {672.0f, 400.0f}, 6.0f, {0.95f, 0.75f, 0.4f});
    image.Capsule({412.0f, 430.0f}, {612.0f, 430.0f}, 3.0f, {0.7f, 0.5f, 0.3f});
    return image.Save(folder, "Splash_Card");
}

// Six frames of 64 x 64: for each of the three cursor looks a bright and a dim frame.
bool CursorSheet(const std::string& folder) {
    Image image(384, 64);
    const Colour looks[3] = {{1.0f, 0.6f, 0.2f}, {0.5f, 0.75f, 1.0f}, {0.55f, 0.9f, 0.45f}};
    for (int look = 0; look < 3; ++look)
        for (int frame = 0; frame < 2; ++frame) {
            const float ox = static_cast<float>((look * 2 + frame) * 64);
            image.Clip(static_cast<int>(ox), 0, static_cast<int>(ox) + 64, 64);
            const float glow = frame == 0 ? 0.6f : 0.35f;
            image.Glow({ox + 32.0f, 32.0f}, 30.0f, looks[look], glow);
            // An arrow head pointing up-left, its tip at the frame's centre.
            image.Polygon({{ox + 32.0f, 32.0f}, {ox + 54.0f, 44.0f}, {ox + 43.0f, 45.0f}, {ox + 44.0f, 56.0f}},
                          {0.97f, 0.95f, 0.9f});
            image.Disc({ox + 32.0f, 32.0f}, 3.0f, looks[look]);
        }
    image.Unclip();
    return image.Save(folder, "Cursor");
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const bool ok = FarPeaks(folder) && MiddleHills(folder) && NearPines(folder) && SplashCard(folder) &&
                    CursorSheet(folder);
    return ok ? 0 : 1;
}

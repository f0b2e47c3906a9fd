// Writes the particle textures the particle-sprite files in Data/ParticleSprites/ name.
// Build and run with tools/textures/gen-textures.sh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

struct Image {
    int width, height;
    std::vector<unsigned char> rgba;

    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    // Colour channels 0..1, written premultiplied by nothing: plain RGBA.
    void Set(int x, int y, float r, float g, float b, float a) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        const float values[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(std::clamp(values[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }

    bool Save(const std::string& folder, const std::string& name) const {
        const std::string path = folder + "/" + name + ".png";
        if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), width, height);
        return true;
    }
};

// Distance of the pixel centre from the image centre, in units of the half-size.
float Radial(int x, int y, int size) {
    const float half = size * 0.5f;
    return std::hypot((x + 0.5f - half) / half, (y + 0.5f - half) / half);
}

// A soft white disc fading to nothing at its rim: tinted by the particle components.
Image Glow() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = Radial(x, y, 64);
            const float a = std::pow(std::max(0.0f, 1.0f - d), 1.6f);
            img.Set(x, y, 1.0f, 1.0f, 1.0f, a);
        }
    return img;
}

// A four-pointed white star with a bright core.
Image Spark() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = std::fabs((x + 0.5f - 16.0f) / 16.0f);
            const float dy = std::fabs((y + 0.5f - 16.0f) / 16.0f);
            const float rays = std::max(1.0f - dx - 6.0f * dy, 1.0f - dy - 6.0f * dx);
            const float core = 1.0f - std::hypot(dx, dy) * 2.5f;
            const float a = std::max({rays, core, 0.0f});
            img.Set(x, y, 1.0f, 1.0f, 1.0f, std::min(1.0f, a * 1.4f));
        }
    return img;
}

// A lumpy puff of dust: three overlapping soft blobs, pale and warm.
Image Dust() {
    Image img(64, 64);
    struct Blob {
        float x, y, r;
    };
    const Blob blobs[] = {{26.0f, 30.0f, 18.0f}, {40.0f, 34.0f, 15.0f}, {33.0f, 22.0f, 13.0f}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float a = 0.0f;
            for (const Blob& blob : blobs) {
                const float d = std::hypot(x + 0.5f - blob.x, y + 0.5f - blob.y) / blob.r;
                a = std::max(a, 1.0f - d * d);
            }
            // A little grain, the same every run.
            const float grain = 0.85f + 0.15f * std::sin(x * 1.7f + y * 2.3f) * std::cos(x * 0.9f - y * 1.3f);
            img.Set(x, y, 0.92f, 0.86f, 0.74f, std::max(0.0f, a) * grain * 0.9f);
        }
    return img;
}

// Four frames of a flickering flame, side by side: a teardrop with a white-yellow core and an
// orange rim, its tip swaying from frame to frame.
Image Flame() {
    constexpr int kFrame = 64;
    Image img(kFrame * 4, kFrame);
    const float sway[4] = {0.0f, 0.12f, 0.0f, -0.12f};
    const float height[4] = {1.0f, 0.92f, 1.06f, 0.95f};
    for (int f = 0; f < 4; ++f)
        for (int y = 0; y < kFrame; ++y)
            for (int x = 0; x < kFrame; ++x) {
                // u across (-1..1), v up from the base (0) to the tip (1); image rows run downward.
                const float v = (kFrame - 1 - y + 0.5f) / kFrame * 1.25f / height[f];
                float u = (x + 0.5f - kFrame * 0.5f) / (kFrame * 0.5f);
                u -= sway[f] * v * v * 2.0f;
                const float width = v < 0.3f ? std::sqrt(std::max(0.0f, v / 0.3f)) * 0.7f : 0.7f * (1.0f - (v - 0.3f) / 0.7f);
                if (width <= 0.0f)
                    continue;
                const float edge = std::fabs(u) / width;
                if (edge >= 1.0f)
                    continue;
                const float heat = (1.0f - edge) * (1.0f - std::clamp(v, 0.0f, 1.0f) * 0.6f);
                const float r = 1.0f;
                const float g = 0.35f + 0.65f * heat;
                const float b = 0.1f + 0.8f * std::pow(heat, 2.0f);
                img.Set(f * kFrame + x, y, r, g, b, std::min(1.0f, (1.0f - edge) * 1.8f));
            }
    return img;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = Glow().Save(folder, "ParticleGlow") && ok;
    ok = Spark().Save(folder, "ParticleSpark") && ok;
    ok = Dust().Save(folder, "ParticleDust") && ok;
    ok = Flame().Save(folder, "ParticleFlame") && ok;
    return ok ? 0 : 1;
}

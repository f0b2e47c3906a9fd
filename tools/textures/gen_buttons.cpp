// Writes the menu button sheet "Menu_Button.png": three frames side by side of one wooden plank,
// idle, hovered (lighter) and held (darker, pressed in). Build and run with
// tools/textures/gen-textures.sh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kFrameW = 192;
constexpr int kFrameH = 64;
constexpr int kFrames = 3;
constexpr int kBorder = 4;

// A repeatable value in 0..1 for a cell of the grain.
float Hash(int x, int y) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// The plank's colour at a pixel of a frame, before the frame's light.
void Plank(int x, int y, float rgb[3]) {
    const float base[3] = {0.55f, 0.36f, 0.19f};
    // Long wavy grain lines along the plank, and a knot left of centre.
    const float wave = std::sin(x * 0.045f + std::sin(y * 0.35f) * 1.3f);
    const float lines = 0.5f + 0.5f * std::sin(y * 0.9f + wave * 2.2f);
    const float dx = (x - 58.0f) / 10.0f, dy = (y - 30.0f) / 6.0f;
    const float knot = std::exp(-(dx * dx + dy * dy));
    const float shade = 0.82f + 0.16f * lines - 0.35f * knot + 0.06f * (Hash(x / 3, y) - 0.5f);
    for (int i = 0; i < 3; ++i)
        rgb[i] = base[i] * shade;
}

bool Nail(int x, int y) {
    const int cx[] = {12, kFrameW - 13};
    for (int c : cx) {
        const int dx = x - c, dy = y - kFrameH / 2;
        if (dx * dx + dy * dy <= 9)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const int width = kFrameW * kFrames;
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * kFrameH * 4, 0);
    const float light[kFrames] = {1.0f, 1.25f, 0.75f};
    for (int frame = 0; frame < kFrames; ++frame) {
        // The held plank is pressed in: drawn one pixel lower with a darker top edge.
        const int sink = frame == 2 ? 1 : 0;
        for (int y = 0; y < kFrameH; ++y)
            for (int x = 0; x < kFrameW; ++x) {
                float rgb[3];
                const int py = y - sink;
                const bool edge = x < kBorder || x >= kFrameW - kBorder || py < kBorder || py >= kFrameH - kBorder;
                if (py < 0) {
                    continue; // transparent above a pressed plank
                } else if (edge) {
                    rgb[0] = 0.22f, rgb[1] = 0.13f, rgb[2] = 0.07f;
                } else if (Nail(x, py)) {
                    rgb[0] = rgb[1] = rgb[2] = 0.35f;
                } else {
                    Plank(x, py, rgb);
                    // Light from above: the upper rim bright, the lower rim dark.
                    if (py < kBorder + 3)
                        for (float& c : rgb)
                            c *= frame == 2 ? 0.7f : 1.25f;
                    else if (py >= kFrameH - kBorder - 3)
                        for (float& c : rgb)
                            c *= 0.75f;
                }
                unsigned char* p = &rgba[(static_cast<size_t>(y) * width + frame * kFrameW + x) * 4];
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<unsigned char>(std::clamp(rgb[i] * light[frame], 0.0f, 1.0f) * 255.0f + 0.5f);
                p[3] = 255;
            }
    }
    const std::string path = folder + "/Menu_Button.png";
    if (stbi_write_png(path.c_str(), width, kFrameH, 4, rgba.data(), width * 4) == 0) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), width, kFrameH);
    return 0;
}

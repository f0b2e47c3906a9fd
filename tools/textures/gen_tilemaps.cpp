// Writes the sheet of the light tiles that tile maps paint into their "LightColliders" and
// "lightMask" layers: 0 a light collider (amber hatching), 1 a light mask (blue hatching). The game
// never draws these tiles; they show the light layers in the map editor. Every tile is 64 x 64.
// Build and run with tools/textures/gen-textures.sh.
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kTile = 64;

struct Colour {
    unsigned char r, g, b, a;
};

void Tile(std::vector<unsigned char>& pixels, int width, int index, Colour line, Colour fill) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const bool border = x < 2 || y < 2 || x >= kTile - 2 || y >= kTile - 2;
            const bool hatch = (x + y) % 16 < 2;
            const Colour c = border || hatch ? line : fill;
            unsigned char* p = &pixels[(size_t(y) * width + size_t(index * kTile + x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    const int width = 2 * kTile;
    std::vector<unsigned char> pixels(size_t(width) * kTile * 4, 0);
    Tile(pixels, width, 0, {255, 176, 32, 220}, {255, 176, 32, 90});
    Tile(pixels, width, 1, {64, 128, 255, 220}, {64, 128, 255, 90});
    const std::string path = folder + "/LightmapTiles.png";
    if (stbi_write_png(path.c_str(), width, kTile, 4, pixels.data(), width * 4) == 0) {
        std::fprintf(stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", path.c_str(), width, kTile);
    return 0;
}

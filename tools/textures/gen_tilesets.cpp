// Writes the tileset images of Data/Tilesets/ into Data/Textures/: the ground tiles the levels are
// built of and the entity marker tiles. Every tile is 64 x 64. (The prop tiles come with the props,
// gen_pickups.cpp.)
// Build and run with tools/textures/gen-textures.sh.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace {

constexpr int kTile = 64;

struct Colour {
    int r, g, b, a;
};

// A sheet of `cols` x `rows` tiles; drawing happens in the coordinates of one tile at a time.
class Sheet {
public:
    Sheet(int cols, int rows) : mWidth(cols * kTile), mHeight(rows * kTile), mPixels(size_t(mWidth) * mHeight * 4, 0) {}

    void SelectTile(int index) {
        mLeft = (index % (mWidth / kTile)) * kTile;
        mTop = (index / (mWidth / kTile)) * kTile;
    }

    void Put(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kTile || y >= kTile)
            return;
        unsigned char* p = &mPixels[(size_t(mTop + y) * mWidth + size_t(mLeft + x)) * 4];
        const int a = std::clamp(c.a, 0, 255);
        p[0] = static_cast<unsigned char>(std::clamp(c.r, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(c.g, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(c.b, 0, 255));
        p[3] = static_cast<unsigned char>(a);
    }

    bool Save(const std::string& folder, const std::string& name) const {
        const std::string path = folder + "/" + name + ".png";
        if (stbi_write_png(path.c_str(), mWidth, mHeight, 4, mPixels.data(), mWidth * 4) == 0) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s (%dx%d)\n", path.c_str(), mWidth, mHeight);
        return true;
    }

private:
    int mWidth, mHeight;
    std::vector<unsigned char> mPixels;
    int mLeft = 0, mTop = 0;
};

// Deterministic grain in [-1, 1] per pixel and seed.
float Grain(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

Colour Shade(Colour c, float amount) {
    return {static_cast<int>(c.r + amount), static_cast<int>(c.g + amount), static_cast<int>(c.b + amount), c.a};
}

// Stone blocks in a running bond: mortar lines, grain, a lighter upper rim per block.
void Stone(Sheet& s, Colour base, int seed, int courses) {
    const int course = kTile / courses;
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const int row = y / course;
            const int shifted = (x + (row % 2) * kTile / 4) % (kTile / 2);
            const bool mortar = y % course < 2 || shifted < 2;
            const float rim = y % course < 5 ? 14.0f : 0.0f;
            const Colour c = mortar ? Shade(base, -45) : Shade(base, rim + 12.0f * Grain(x, y, seed));
            s.Put(x, y, c);
        }
}

void TopBand(Sheet& s, Colour colour, int depth, int seed) {
    for (int x = 0; x < kTile; ++x) {
        const int reach = depth + static_cast<int>(3.0f * Grain(x / 4, 0, seed));
        for (int y = 0; y < reach; ++y)
            s.Put(x, y, Shade(colour, 10.0f * Grain(x, y, seed + 1)));
    }
}

void Disc(Sheet& s, float cx, float cy, float radius, Colour c) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) < radius)
                s.Put(x, y, c);
}

void Box(Sheet& s, int x0, int y0, int x1, int y1, Colour c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            s.Put(x, y, c);
}

// A one-way ledge: a thin plank with a lit top edge, hung on two brackets over an open, pale
// underside, so that it never reads as a solid block.
void Ledge(Sheet& s, int seed) {
    const Colour plank{150, 112, 70, 255};
    const Colour under{188, 178, 160, 70};
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            if (y < 4) {
                s.Put(x, y, Shade({238, 214, 150, 255}, 8.0f * Grain(x, y, seed)));
            } else if (y < 18) {
                const bool seam = (x + (y < 11 ? 0 : 16)) % 32 < 1;
                const Colour c = seam ? Shade(plank, -50) : Shade(plank, 10.0f * Grain(x / 6, y, seed + 1) - (y - 4));
                s.Put(x, y, c);
            } else if (y < 20) {
                s.Put(x, y, Shade(plank, -60));
            } else {
                const bool hatch = (x + y) % 12 < 1;
                s.Put(x, y, hatch ? Colour{under.r, under.g, under.b, under.a + 30} : under);
            }
        }
    for (int bracket = 0; bracket < 2; ++bracket) {
        const int x0 = bracket == 0 ? 6 : 54;
        for (int y = 20; y < 34; ++y)
            for (int x = x0; x < x0 + 4; ++x)
                s.Put(bracket == 0 ? x + (y - 20) / 3 : x - (y - 20) / 3, y, Shade(plank, -35));
    }
}

// A rune stone: a diamond with a darker inner mark.
void Diamond(Sheet& s, Colour outer, Colour inner) {
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const float d = std::fabs(x + 0.5f - 32.0f) + std::fabs(y + 0.5f - 32.0f);
            if (d < 11.0f)
                s.Put(x, y, inner);
            else if (d < 24.0f && outer.a > 0)
                s.Put(x, y, Shade(outer, 20.0f * (1.0f - d / 24.0f)));
        }
}

// A standing figure: head and body, optionally with a bow held out in front.
void Figure(Sheet& s, Colour c, bool bow) {
    Disc(s, 32.0f, 16.0f, 8.0f, c);
    Box(s, 24, 25, 40, 54, c);
    Box(s, 24, 54, 30, 62, Shade(c, -40));
    Box(s, 34, 54, 40, 62, Shade(c, -40));
    if (!bow)
        return;
    for (int y = 20; y < 52; ++y) {
        const int x = 44 + static_cast<int>(6.0f * std::sin((y - 20) * 3.14159f / 32.0f));
        s.Put(x, y, {120, 80, 40, 255});
        s.Put(x + 1, y, {120, 80, 40, 255});
        s.Put(44, y, {230, 230, 230, 255});
    }
}

Sheet GroundTiles() {
    Sheet s(4, 2);
    const Colour stone{118, 108, 98, 255};
    s.SelectTile(0); // ledge: a thin plank, jumped up through from below
    Ledge(s, 1);
    s.SelectTile(1); // wall
    Stone(s, {92, 86, 84, 255}, 3, 8);
    s.SelectTile(2); // edge: floor ending in a worn, marked lip on the right
    Stone(s, stone, 4, 4);
    TopBand(s, {150, 140, 126, 255}, 6, 5);
    for (int y = 0; y < kTile; ++y)
        for (int x = 54; x < kTile; ++x)
            s.Put(x, y, y < 6 ? Colour{214, 176, 72, 255} : Shade(stone, -30.0f + 10.0f * Grain(x, y, 6)));
    s.SelectTile(3); // deadly: a pit of spikes
    Stone(s, {60, 50, 52, 255}, 7, 2);
    for (int spike = 0; spike < 4; ++spike)
        for (int y = 4; y < 40; ++y) {
            const int half = (y - 4) / 5;
            for (int x = -half; x <= half; ++x)
                s.Put(spike * 16 + 8 + x, y, Shade({206, 200, 190, 255}, -2.0f * (y - 4)));
        }
    s.SelectTile(4); // player barrier: a translucent rune lattice only the player bumps into
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            const bool lattice = (x + y) % 16 < 2 || (x - y + 64) % 16 < 2;
            s.Put(x, y, lattice ? Colour{120, 200, 255, 170} : Colour{60, 110, 200, 60});
        }
    s.SelectTile(5); // open: the dark cave behind the walkable space
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            s.Put(x, y, Shade({34, 32, 40, 255}, 5.0f * Grain(x / 2, y / 2, 8)));
    s.SelectTile(6); // ceiling: stone with drips below
    Stone(s, stone, 9, 4);
    for (int drip = 0; drip < 5; ++drip) {
        const int x = 6 + drip * 12 + static_cast<int>(3.0f * Grain(drip, 0, 10));
        Disc(s, static_cast<float>(x), 60.0f, 3.0f, Shade(stone, -20));
    }
    s.SelectTile(7); // grass floor
    Stone(s, {104, 98, 86, 255}, 11, 4);
    TopBand(s, {72, 140, 58, 255}, 10, 12);
    return s;
}

Sheet EntityTiles() {
    Sheet s(7, 1);
    s.SelectTile(0); // player start
    Figure(s, {70, 200, 110, 255}, false);
    s.SelectTile(1); // enemy
    Figure(s, {200, 60, 60, 255}, false);
    s.SelectTile(2); // ranged enemy
    Figure(s, {200, 90, 60, 255}, true);
    s.SelectTile(3); // exit door: an arch with a dark opening
    Box(s, 10, 14, 54, 64, {120, 100, 80, 255});
    Disc(s, 32.0f, 16.0f, 22.0f, {120, 100, 80, 255});
    Box(s, 18, 20, 46, 64, {40, 28, 22, 255});
    Disc(s, 32.0f, 20.0f, 14.0f, {40, 28, 22, 255});
    s.SelectTile(4); // fire rune
    Diamond(s, {236, 120, 40, 255}, {255, 220, 90, 255});
    s.SelectTile(5); // earth rune
    Diamond(s, {120, 150, 60, 255}, {90, 64, 40, 255});
    s.SelectTile(6); // lightning rune
    Diamond(s, {80, 120, 230, 255}, {250, 240, 120, 255});
    return s;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Textures";
    bool ok = true;
    ok = GroundTiles().Save(folder, "GroundTiles") && ok;
    ok = EntityTiles().Save(folder, "EntityTiles") && ok;
    return ok ? 0 : 1;
}

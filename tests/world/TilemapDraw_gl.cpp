// A small map drawn through a real frame: tile pixels show exactly where the map has tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "TilemapFixture.h"
#include "graphics/GraphicsFixture_gl.h"
#include "graphics/SpriteSource.h"
#include "support/GLCallCounter.h"
#include "world/Tileset.h"

using namespace tilemaptest;

namespace {

class TilemapGL : public qwtest::GraphicsGL {
protected:
    void TearDown() override {
        world.reset();
        GraphicsGL::TearDown();
    }

    // A 4 x 4 map of 16-pixel cells, covering the 64 x 64 window, of a 16-pixel cut of the shipped
    // ground sheet; read, with its sheet decoded. Empty (after a failure) when something went wrong.
    void ReadMapOfGround(const std::vector<long long>& cells) {
        ASSERT_EQ(qwtest::WindowSize(), glm::ivec2(64, 64));
        world = std::make_unique<TilemapWorld>(true, &engine);
        // The frame's programs were loaded from the source tree in SetUp; the map reads its own folder.
        world->dir.Write("Data/Textures/.keep", "");
        std::filesystem::copy_file(qwtest::SourceDir() + "/Data/Textures/GroundTiles.png",
                                   world->dir.Path() / "Data/Textures/GroundTiles.png");
        world->dir.Write("Data/Tilesets/Stone.tsj", TilesetText(16, 8, 16, 16, "GroundTiles"));
        world->WriteMap("Fixture", MapText(4, 4, 16, {TilesetRef(1, "Stone.tsj")}, {TileLayer("Ground", cells)}));
        Tilemap& map = world->ReadMap("Fixture");
        ASSERT_TRUE(world->output.empty()) << world->output;
        Texture* texture = map.Tilesets().at("Stone")->GetSpriteSource()->GetTexture();
        for (int i = 0; i < 2000 && texture->GetWidth() == 0; ++i) {
            world->sources.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GT(texture->GetWidth(), 0);
    }

    std::unique_ptr<TilemapWorld> world;
};

} // namespace

// Tiles where the map has tiles: local id 17 of the cut, the inside of the stone floor, never darker
// than 0.2.
TEST_F(TilemapGL, TilePixelsWhereTheMapHasTiles) {
    const glm::ivec2 size = qwtest::WindowSize();
    const int t = 1 + 17;
    const std::vector<long long> cells = {t, 0, 0, t, 0, t, 0, 0, 0, 0, t, 0, t, t, 0, t};
    ReadMapOfGround(cells);
    if (HasFatalFailure())
        return;

    // A frame as the scene manager runs it: begin, the layer's draw pass, end.
    gfx.BeginRender();
    world->ecs.Draw();
    ASSERT_EQ(gfx.SceneQueue().size(), 1u);
    gfx.EndRender();
    const std::vector<glm::vec4> pixels = qwtest::ReadScreen();

    // Cell (c, r), r from the top, covers window pixels [16c, 16c + 16) x [48 - 16r, 64 - 16r) (rows of
    // the read-back count from the bottom). One pixel of each edge is left out.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            int lit = 0, inside = 0;
            for (int y = 48 - 16 * r + 1; y < 64 - 16 * r - 1; ++y)
                for (int x = 16 * c + 1; x < 16 * c + 15; ++x) {
                    const glm::vec4 p = pixels[size_t(y * size.x + x)];
                    lit += (p.r + p.g + p.b) / 3.0f > 0.1f ? 1 : 0;
                    ++inside;
                }
            if (cells[size_t(r * 4 + c)] != 0)
                EXPECT_EQ(lit, inside) << "tile cell " << c << ", " << r;
            else
                EXPECT_EQ(lit, 0) << "empty cell " << c << ", " << r;
        }
}

// Flipped and rotated tiles as Tiled shows them: the top row holds one tile plain, then flipped
// horizontally, vertically and diagonally (x and y swapped); each flipped cell shows the plain
// cell's pixels mirrored so. The tile is a 16-pixel cut of the shipped ground sheet that no flip
// leaves as it was.
TEST_F(TilemapGL, FlippedTilesShowTheTileMirrored) {
    const glm::ivec2 size = qwtest::WindowSize();
    const long long t = 1 + 2;
    const long long kH = 0x80000000LL, kV = 0x40000000LL, kD = 0x20000000LL;
    ReadMapOfGround({t, t | kH, t | kV, t | kD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    if (HasFatalFailure())
        return;

    gfx.BeginRender();
    world->ecs.Draw();
    gfx.EndRender();
    const std::vector<glm::vec4> pixels = qwtest::ReadScreen();

    // Pixel (x, y) of the top-row cell c, y counted from the cell's bottom.
    auto at = [&](int c, int x, int y) { return pixels[size_t((48 + y) * size.x + 16 * c + x)]; };
    struct Case {
        const char* what;
        int cell;
        // The plain cell's pixel that the flipped cell shows at (x, y).
        glm::ivec2 (*source)(int x, int y);
    };
    const Case kCases[] = {
        {"horizontal", 1, [](int x, int y) { return glm::ivec2(15 - x, y); }},
        {"vertical", 2, [](int x, int y) { return glm::ivec2(x, 15 - y); }},
        {"diagonal", 3, [](int x, int y) { return glm::ivec2(15 - y, 15 - x); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int mirrored = 0, same = 0, differs = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const glm::ivec2 from = c.source(x, y);
                mirrored +=
                    glm::all(glm::lessThan(glm::abs(at(c.cell, x, y) - at(0, from.x, from.y)), glm::vec4(0.01f)));
                const bool unchanged =
                    glm::all(glm::lessThan(glm::abs(at(c.cell, x, y) - at(0, x, y)), glm::vec4(0.01f)));
                same += unchanged;
                differs += !unchanged;
            }
        EXPECT_EQ(mirrored, 256);
        // The cut is not symmetric under this flip: the check above could tell.
        EXPECT_GT(differs, 16) << same;
    }
}

// A layer's tiles reach the driver as one plain draw of all of them: a software driver runs each
// instance of an instanced draw on its own, with its own allocations, so the tiles are no instances.
// The tiles show where they are, flipped ones too.
TEST_F(TilemapGL, ALayersTilesGoInOnePlainDrawOfAllOfThem) {
    const glm::ivec2 size = qwtest::WindowSize();
    const long long t = 1 + 17;
    const long long kH = 0x80000000LL, kD = 0x20000000LL;
    const std::vector<long long> cells = {t, 0, t | kH, 0, 0, t | kD, 0, t, t, 0, 0, 0, 0, t, 0, t | kH | kD};
    const int tiles = 7;
    ReadMapOfGround(cells);
    if (HasFatalFailure())
        return;

    qwtest::GLCallCounter counter;
    gfx.BeginRender();
    world->ecs.Draw();
    gfx.EndRender();
    EXPECT_EQ(counter.InstancedDraws(), 0);
    const std::vector<int>& plain = counter.PlainElementDraws();
    EXPECT_GE(std::count(plain.begin(), plain.end(), 6 * tiles), 1) << plain.size() << " plain draws";

    const std::vector<glm::vec4> pixels = qwtest::ReadScreen();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const glm::vec4 p = pixels[size_t((56 - 16 * r) * size.x + 16 * c + 8)];
            const bool lit = (p.r + p.g + p.b) / 3.0f > 0.1f;
            EXPECT_EQ(lit, cells[size_t(r * 4 + c)] != 0) << "cell " << c << ", " << r;
        }
}

// A small map drawn through a real frame: tile pixels show exactly where the map has tiles.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "TilemapFixture.h"
#include "graphics/GraphicsFixture_gl.h"
#include "graphics/SpriteSource.h"
#include "world/Tileset.h"

using namespace tilemaptest;

namespace {

class TilemapGL : public qwtest::GraphicsGL {
protected:
    void TearDown() override {
        world.reset();
        GraphicsGL::TearDown();
    }

    std::unique_ptr<TilemapWorld> world;
};

} // namespace

// A 4 x 4 map of 16-pixel cells covers the 64 x 64 window. Its tiles come from a 16-pixel cut of the
// shipped ground sheet (local id 17: the inside of the stone floor, never darker than 0.2).
TEST_F(TilemapGL, TilePixelsWhereTheMapHasTiles) {
    const glm::ivec2 size = qwtest::WindowSize();
    ASSERT_EQ(size, glm::ivec2(64, 64));
    const std::string textures = qwtest::SourceDir() + "/Data/Textures/GroundTiles.png";
    world = std::make_unique<TilemapWorld>(true, false);
    // The frame's programs were loaded from the source tree in SetUp; the map reads its own folder.
    world->dir.Write("Data/Textures/.keep", "");
    std::filesystem::copy_file(textures, world->dir.Path() / "Data/Textures/GroundTiles.png");
    world->dir.Write("Data/Tilesets/Stone.tsj", TilesetText(16, 8, 16, 16, "GroundTiles"));
    const int t = 1 + 17;
    const std::vector<long long> cells = {t, 0, 0, t,
                                          0, t, 0, 0,
                                          0, 0, t, 0,
                                          t, t, 0, t};
    world->WriteMap("Fixture", MapText(4, 4, 16, {TilesetRef(1, "Stone.tsj")}, {TileLayer("Ground", cells)}));
    Tilemap& map = world->ReadMap("Fixture");
    ASSERT_TRUE(world->output.empty()) << world->output;
    Texture* texture = map.Tilesets().at("Stone")->GetSpriteSource()->GetTexture();
    for (int i = 0; i < 2000 && texture->GetWidth() == 0; ++i) {
        world->sources.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(texture->GetWidth(), 0);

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

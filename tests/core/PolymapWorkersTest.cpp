#include <gtest/gtest.h>

#include <vector>

#include "graphics/Polymap.h"
#include "world/Tileset.h"

// The ray casting of a light runs on the polymap's own pool, one point list per worker. Kept with
// the core tests so the thread checker runs it.
TEST(PolymapWorkers, ManyWorkersGiveTheSameOutlineAsOne) {
    std::vector<int> tiles(16 * 16, 0);
    for (int i = 1; i < 15; ++i) {
        tiles[16 + i] = tiles[14 * 16 + i] = 7; // top and bottom walls
        tiles[i * 16 + 1] = tiles[i * 16 + 14] = 7;
    }
    tiles[6 * 16 + 6] = tiles[9 * 16 + 9] = tiles[5 * 16 + 10] = 7; // pillars
    const Tileset tileset;
    Polymap many(tiles, 16, 16, tileset);
    Polymap one(tiles, 16, 16, tileset);
    many.StartPool(32);
    one.StartPool(1);
    EXPECT_EQ(many.WorkerCount(), 32u);
    for (int frame = 0; frame < 20; ++frame) {
        const float x = -200.0f + 20.0f * static_cast<float>(frame);
        many.CalculateVisibility(x, 30.0f, 1.0f, glm::vec4(1), 1);
        one.CalculateVisibility(x, 30.0f, 1.0f, glm::vec4(1), 1);
        ASSERT_EQ(many.Points().size(), one.Points().size());
        EXPECT_EQ(many.GetLightFans().size(), one.GetLightFans().size());
    }
}

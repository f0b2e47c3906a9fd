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
    Polymap many(tiles, 16, 16, tileset.GetOffset());
    Polymap one(tiles, 16, 16, tileset.GetOffset());
    many.StartPool(32);
    one.StartPool(1);
    EXPECT_EQ(many.WorkerCount(), 32u);
    for (int frame = 0; frame < 20; ++frame) {
        const float x = -200.0f + 20.0f * static_cast<float>(frame);
        many.CalculateVisibility(x, 30.0f, 1.0f, glm::vec4(1), 1);
        one.CalculateVisibility(x, 30.0f, 1.0f, glm::vec4(1), 1);
        SCOPED_TRACE(frame);
        // The same outline point for point, in the same order, and the same fan record for record.
        const std::vector<Polymap::VisibilityPoint>& a = many.Points();
        const std::vector<Polymap::VisibilityPoint>& b = one.Points();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 8u);
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].x, b[i].x) << i;
            ASSERT_EQ(a[i].y, b[i].y) << i;
            ASSERT_EQ(a[i].angle, b[i].angle) << i;
        }
        const std::vector<LightFanRecord> fansA = many.GetLightFans();
        const std::vector<LightFanRecord> fansB = one.GetLightFans();
        ASSERT_EQ(fansA.size(), fansB.size());
        for (size_t i = 0; i < fansA.size(); ++i) {
            ASSERT_EQ(fansA[i].centre, fansB[i].centre) << i;
            ASSERT_EQ(fansA[i].rim, fansB[i].rim) << i;
            ASSERT_EQ(fansA[i].end, fansB[i].end) << i;
        }
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ShippedKeys.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

using namespace shippedkeys;

namespace {

// Level Two as it ships. Past its first pit stands a low step, 64 units above the floor
// (x -832..-640), two cells beyond the pit's far edge: a ledge, which the player walks through at
// body height, and under which the dodge or the dash shrinks it.
class LevelTwoLowLedges : public ::testing::Test, protected ShippedKeys {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load("Level Two"));
        Frames(90);
        ASSERT_TRUE(Grounded());
    }

    // How deep the player's platforming collider sits in the level's solid cells: the smaller overlap
    // of the two axes, of the deepest cell. The spikes are left out (they are met from inside), and so
    // is the step itself: a ledge, which a body passes through from the side.
    float Depth() {
        QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
        const NavigationGrid& grid = navigation->Grid();
        const glm::vec2 tile(static_cast<float>(navigation->TileSet()->GetTileWidth()),
                             static_cast<float>(navigation->TileSet()->GetTileHeight()));
        const glm::vec2 centre = (ecs->GetComponent<Transform>(player).Translation() + Feet().Offset()).glm();
        const glm::vec2 half = (tile + Feet().Scale().glm()) / 2.0f;
        float deepest = 0.0f;
        for (const auto& [key, cell] : grid.Cells()) {
            if (!cell.obstacle || cell.deadly || cell.oneWay)
                continue;
            const glm::vec2 overlap = half - glm::abs(centre - grid.CellCentre(cell));
            deepest = std::max(deepest, std::min(overlap.x, overlap.y));
        }
        return deepest;
    }
};

// A body standing on the floor sinks 0.9 into it.
constexpr float kClear = 2.0f;

struct Move {
    const char* name;
    float from;    // on the floor
    int key;       // held from the start
    int jumpedFor; // frames between the jump and the press of the dash; -1: no jump (the dodge)
    int outKey;    // then held to walk out into the open
    float outX;    // beyond this the player's whole shape is clear of the ledge
};

const Move kMoves[] = {
    {"a jump to the left and a dash under the step", -386.0f, kLeft, 21, kLeft, -858.0f},
    {"a dodge to the right into the step's near end", -910.0f, kRight, -1, kLeft, -860.0f},
    // Not from nearer the step: the dodge passes through it, and its slide would reach the first pit.
    {"a dodge to the left into the step's far end", -520.0f, kLeft, -1, kRight, -616.0f},
};

} // namespace

// No frame of a jump and a dash, or of a dodge, toward the low ledges by the first pit ends with the
// player inside the floor's bricks, and afterwards the player walks out into the open with
// its own shape back.
TEST_F(LevelTwoLowLedges, NoDashOrDodgeEndsInsideTheBricks) {
    const vector2D shape = Feet().Scale();
    for (const Move& move : kMoves) {
        SCOPED_TRACE(move.name);
        keys.keys.clear();
        Place(move.from, -150.0f);
        Frames(40);
        ASSERT_TRUE(Grounded());
        keys.keys.insert(move.key);
        if (move.jumpedFor >= 0) {
            Tap(kJump);
            Frames(move.jumpedFor);
        } else {
            Frames(1);
            keys.keys.clear();
        }
        Click(kDash);
        int inside = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            const float depth = Depth();
            if (depth > kClear && inside++ == 0)
                ADD_FAILURE() << "frame " << frame << ": " << depth << " deep at (" << X() << ", " << Y() << ")";
        }
        keys.keys.clear();
        Frames(10);
        const float sign = move.outKey == kRight ? 1.0f : -1.0f;
        keys.keys.insert(move.outKey);
        const int out = FramesUntil([&] { return sign * (X() - move.outX) > 0.0f && Depth() <= kClear; }, 120);
        keys.keys.clear();
        Frames(20);
        EXPECT_GT(out, 0) << "still at (" << X() << ", " << Y() << ")";
        EXPECT_EQ(inside, 0);
        EXPECT_LE(Depth(), kClear);
        EXPECT_TRUE(Grounded());
        EXPECT_EQ(Feet().Scale(), shape);
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ecs/BroadPhase.h"

namespace {

// Boxes laid out as a kind of level: `columns` x `rows` slots `pitch` apart from `origin`, each
// holding a box of up to `size` at a random place within its slot; one in `moverEvery` is a mover.
// With `clusters`, the slots are laid that many times, `clusterSpread` apart (eight to a row).
struct Layout {
    const char* name;
    int columns;
    int rows;
    float pitch;
    float size;
    float origin;
    int moverEvery;
    unsigned seed;
    int clusters = 1;
    float clusterSpread = 0.0f;
};

struct Boxes {
    std::vector<BoundingBox> boxes;
    std::vector<char> movers;
};

Boxes Lay(const Layout& layout) {
    std::mt19937 random(layout.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Boxes laid;
    for (int cluster = 0; cluster < layout.clusters; ++cluster) {
        const float clusterX = layout.origin + static_cast<float>(cluster % 8) * layout.clusterSpread;
        const float clusterY = layout.origin + static_cast<float>(cluster / 8) * layout.clusterSpread;
        for (int x = 0; x < layout.columns; ++x)
            for (int y = 0; y < layout.rows; ++y) {
                const float minX = clusterX + static_cast<float>(x) * layout.pitch + unit(random) * layout.pitch;
                const float minY = clusterY + static_cast<float>(y) * layout.pitch + unit(random) * layout.pitch;
                laid.boxes.push_back(
                    {minX, minY, minX + unit(random) * layout.size, minY + unit(random) * layout.size});
                laid.movers.push_back(random() % static_cast<unsigned>(layout.moverEvery) == 0 ? 1 : 0);
            }
    }
    return laid;
}

// Every pair the broad phase must find, by trying them all.
std::vector<BroadPhase::Pair> EveryOverlap(const Boxes& laid) {
    std::vector<BroadPhase::Pair> pairs;
    const auto count = static_cast<std::uint32_t>(laid.boxes.size());
    for (std::uint32_t a = 0; a < count; ++a) {
        if (laid.movers[a] == 0 || laid.boxes[a].Empty())
            continue;
        for (std::uint32_t b = a + 1; b < count; ++b)
            if (!laid.boxes[b].Empty() && laid.boxes[a].Overlaps(laid.boxes[b]))
                pairs.emplace_back(a, b);
    }
    return pairs;
}

const Layout kLayouts[] = {
    // A long, low level: few rows, every cell of its span its own bucket.
    {"long level", 600, 3, 60.0f, 70.0f, 0.0f, 8, 1},
    // A tall tower: many rows to a column.
    {"tower", 4, 500, 50.0f, 60.0f, -2000.0f, 6, 2},
    // Clusters of small boxes thinly spread: far more cells in the span than buckets, many cells to
    // a bucket.
    {"sparse field", 10, 10, 30.0f, 40.0f, -80000.0f, 5, 3, 64, 20000.0f},
    // Clusters a hundred million units apart: cell numbers past 32 bits, so that cells of one bucket
    // may share their tag.
    {"far out", 12, 12, 30.0f, 40.0f, -1.0e8f, 4, 4, 10, 1.0e8f},
    // Everything in a few cells.
    {"heap", 20, 20, 0.5f, 6.0f, 3.0f, 3, 5},
};

} // namespace

// The pairs found are exactly the overlapping ones with a mover first, in order, however the boxes
// spread over the grid's cells and its buckets.
TEST(BroadPhase, FindsEveryOverlapInOrderOverEveryKindOfLevel) {
    BroadPhase broadPhase;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const Boxes laid = Lay(layout);
        std::vector<BroadPhase::Pair> pairs;
        broadPhase.FindPairs(laid.boxes, laid.movers, pairs);
        const std::vector<BroadPhase::Pair> expected = EveryOverlap(laid);
        EXPECT_EQ(pairs, expected);
        EXPECT_GT(expected.size(), 10u) << "the layout should have overlaps";
    }
}

// Boxes the grid cannot bin (unbounded, beyond the cell limit, too wide) or that meet nothing (empty,
// no number) among ordinary ones: the unbinned are tried against all, the empty never paired, and
// the span of the ordinary boxes is not thrown off by the far ones.
TEST(BroadPhase, FindsTheOverlapsOfBoxesTheGridCannotBin) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Boxes laid = Lay({"ordinary", 30, 2, 40.0f, 50.0f, 0.0f, 3, 6});
    const BoundingBox odd[] = {
        {-inf, -inf, inf, inf},          // meets everything
        {-1.0e30f, 0.0f, 1.0e30f, 1.0f}, // far past the cell limit both ways
        {5.0e15f, 5.0e15f, 5.0e15f + 1.0e9f, 5.0e15f + 1.0e9f},
        {0.0f, 0.0f, 1200.0f, 80.0f}, // many cells wide
        {10.0f, 10.0f, 5.0f, 20.0f},  // empty
        {nan, 0.0f, 10.0f, 10.0f},    // no number
    };
    // Each odd box once as a mover and once as a passive box, among the ordinary ones.
    for (const BoundingBox& box : odd)
        for (char mover : {char{1}, char{0}}) {
            laid.boxes.insert(laid.boxes.begin() + static_cast<std::ptrdiff_t>(laid.boxes.size() / 2), box);
            laid.movers.insert(laid.movers.begin() + static_cast<std::ptrdiff_t>(laid.movers.size() / 2), mover);
        }
    BroadPhase broadPhase;
    std::vector<BroadPhase::Pair> pairs;
    broadPhase.FindPairs(laid.boxes, laid.movers, pairs);
    EXPECT_EQ(pairs, EveryOverlap(laid));
}

// One broad phase used for layers of different spans, one after the other (as the pass's kinds
// share it), finds each layer's pairs.
TEST(BroadPhase, FindsEachLayersPairsWhenLayersTakeTurns) {
    BroadPhase broadPhase;
    for (int round = 0; round < 2; ++round)
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(std::string(layout.name) + " round " + std::to_string(round));
            const Boxes laid = Lay(layout);
            std::vector<BroadPhase::Pair> pairs;
            broadPhase.FindPairs(laid.boxes, laid.movers, pairs);
            EXPECT_EQ(pairs, EveryOverlap(laid));
        }
}

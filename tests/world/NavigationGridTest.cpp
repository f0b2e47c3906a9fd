#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <set>
#include <thread>
#include <unordered_set>

#include "NavFixture.h"
#include "core/ProcessLock.h"
#include "world/NavigationGrid.h"

using namespace navtest;

namespace {

std::vector<std::pair<int, int>> Positions(const std::vector<NavNode>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const NavNode& c : cells)
        out.emplace_back(c.x, c.y);
    return out;
}

} // namespace

TEST(NavigationGrid, BuildTurnsTilePropertiesIntoCellFlags) {
    NavigationGrid grid;
    BuildGrid(grid, {".#i", "e d"});
    EXPECT_EQ(grid.Cells().size(), 5u);
    EXPECT_FALSE(grid.HasNode(NavNode(1, 1)));

    const NavNode& open = grid.GetNode(NavNode(0, 0));
    EXPECT_FALSE(open.obstacle);
    EXPECT_EQ(open.cost, 1);
    EXPECT_EQ(open.integratedCost, 0xFFFF);
    EXPECT_EQ(open.tileType, 0);
    EXPECT_EQ(open.grid, &grid);

    const NavNode& wall = grid.GetNode(NavNode(1, 0));
    EXPECT_TRUE(wall.obstacle);
    EXPECT_EQ(wall.cost, 255);
    EXPECT_EQ(wall.tileType, 3);

    EXPECT_TRUE(grid.GetNode(NavNode(2, 0)).collisionIgnore);
    EXPECT_FALSE(grid.GetNode(NavNode(2, 0)).obstacle);

    const NavNode& edge = grid.GetNode(NavNode(0, 1));
    EXPECT_TRUE(edge.edge && edge.isFloor && edge.obstacle);
    EXPECT_EQ(edge.floorType, "Stone");
    const NavNode& deadly = grid.GetNode(NavNode(2, 1));
    EXPECT_TRUE(deadly.deadly);
    EXPECT_EQ(deadly.tileType, 1);

    EXPECT_THROW(grid.GetNode(NavNode(1, 1)), std::out_of_range);
}

// Without a navigation tileset every tile reads as having no properties.
TEST(NavigationGrid, BuildWithoutTilesetGivesOpenCells) {
    NavigationGrid grid;
    grid.Build({2, 0, 5, 7}, 2);
    ASSERT_EQ(grid.Cells().size(), 3u);
    for (const auto& [key, cell] : grid.Cells()) {
        EXPECT_FALSE(cell.obstacle || cell.edge || cell.deadly || cell.collisionIgnore || cell.isFloor);
        EXPECT_EQ(cell.cost, 1);
        EXPECT_EQ(cell.tileType, 0);
    }
    EXPECT_TRUE(grid.HasNode(NavNode(1, 1)));

    grid.Build({0, 0, 0, 0}, 2);
    EXPECT_TRUE(grid.Cells().empty());
    grid.Build({1, 1, 1}, 0);
    EXPECT_TRUE(grid.Cells().empty());
    grid.Build({1, 1, 1}, -3);
    EXPECT_TRUE(grid.Cells().empty());
}

TEST(NavigationGrid, RebuildingKeepsNineOffsetsAndNineNeighboursPerCell) {
    NavigationGrid grid;
    for (int pass = 0; pass < 2; ++pass) {
        BuildGrid(grid, {"...", ".#.", "..."});
        ASSERT_EQ(grid.Offsets().size(), 9u);
        ASSERT_EQ(grid.Cells().size(), 9u);
        for (const auto& [key, cell] : grid.Cells())
            ASSERT_EQ(cell.neighbours.size(), 9u);
    }
    const std::vector<std::pair<int, int>> expected = {{4, 7}, {5, 7}, {4, 8}, {3, 7}, {4, 6},
                                                       {5, 8}, {5, 6}, {3, 6}, {3, 8}};
    EXPECT_EQ(Positions(grid.GetNeighbours(NavNode(4, 7))), expected);
    EXPECT_EQ(Positions(grid.GetNode(NavNode(1, 1)).neighbours)[1], std::make_pair(2, 1));
    grid.Clear();
    EXPECT_TRUE(grid.Cells().empty());
    EXPECT_EQ(grid.Offsets().size(), 9u);
}

TEST(NavigationGrid, CellFromPositionInvertsCellCentre) {
    struct Case {
        float mapWidth, mapHeight, cellSize;
    };
    const Case kCases[] = {{20, 10, 64}, {7, 9, 64}, {256, 256, 32}, {1, 1, 64}, {33, 5, 48}};
    for (const Case& c : kCases) {
        NavigationGrid grid;
        grid.SetMapSize(c.mapWidth, c.mapHeight);
        grid.SetCellSize(c.cellSize, c.cellSize);
        for (int y = 0; y < static_cast<int>(c.mapHeight); ++y)
            for (int x = 0; x < static_cast<int>(c.mapWidth); ++x) {
                const NavNode cell(x, y);
                const NavNode back = grid.CellFromPosition(grid.CellCentre(cell), glm::vec2(c.cellSize));
                ASSERT_EQ(back, cell) << c.mapWidth << "x" << c.mapHeight << " at " << x << "," << y << " came back "
                                      << back.x << "," << back.y;
            }
    }
    // Map centred on the origin, world y up: the top-left cell of a 4 x 2 map of 64-unit cells.
    NavigationGrid grid;
    grid.SetMapSize(4, 2);
    grid.SetCellSize(64, 64);
    EXPECT_EQ(grid.CellCentre(NavNode(0, 0)), glm::vec2(-96.0f, 32.0f));
    EXPECT_EQ(grid.CellCentre(NavNode(3, 1)), glm::vec2(96.0f, -32.0f));
}

TEST(NavigationGrid, CellFromPositionOutsideTheIntegersIsNoCell) {
    NavigationGrid grid;
    grid.SetMapSize(4, 4);
    EXPECT_TRUE(grid.CellFromPosition({0, 0}, {64, 64}).IsNull()); // no cell size yet
    grid.SetCellSize(64, 64);
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec2 kFar[] = {{std::nanf(""), 0}, {0, inf}, {-inf, 0}, {1e30f, 0}, {0, -1e12f}};
    for (glm::vec2 p : kFar)
        EXPECT_TRUE(grid.CellFromPosition(p, {64, 64}).IsNull()) << p.x << "," << p.y;
}

TEST(NavigationGrid, WalkableNeighboursSkipClosedCellsAndCutNoCorners) {
    NavigationGrid grid;
    BuildGrid(grid, {".#..", "....", "i.. ", "...."});
    // Around (1,1): (1,0) is a wall, so neither diagonal above may be taken; (0,2) is collision-ignore.
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {1, 2}, {0, 1}, {2, 2}};
    EXPECT_EQ(Positions(grid.GetWalkableNeighbours(NavNode(1, 1))), expected);
    // Around (2,2): (3,2) has no cell, so (3,1) and (3,3) are corners too.
    const std::vector<std::pair<int, int>> aroundEmpty = {{2, 3}, {1, 2}, {2, 1}, {1, 1}, {1, 3}};
    EXPECT_EQ(Positions(grid.GetWalkableNeighbours(NavNode(2, 2))), aroundEmpty);
    // The entries are full copies of the stored cells.
    grid.GetNode(NavNode(2, 1)).floorType = "Moss";
    EXPECT_EQ(grid.GetWalkableNeighbours(NavNode(1, 1))[0].floorType, "Moss");
}

TEST(NavigationGrid, FlowNeighboursAreTheOpenStraightOnes) {
    NavigationGrid grid;
    BuildGrid(grid, {".#.", "...", ".i."});
    grid.GetNode(NavNode(0, 1)).blocked = true;
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {1, 2}};
    EXPECT_EQ(Positions(grid.GetFlowNeighbours(NavNode(1, 1))), expected);
}

TEST(NavigationGrid, LineOfSightIsBlockedOnlyByObstaclesBetweenTheEnds) {
    NavigationGrid grid;
    BuildGrid(grid, {"......", "..#...", "......", "##i.. ", "......"});
    grid.GetNode(NavNode(4, 2)).blocked = true;
    struct Case {
        NavNode a, b;
        bool clear;
    };
    const Case kCases[] = {
        {{0, 1}, {5, 1}, false},   // the wall at (2,1) lies between
        {{0, 0}, {5, 0}, true},    // row above it
        {{2, 1}, {4, 1}, true},    // the solid end does not block
        {{0, 3}, {1, 3}, true},    // solid to solid neighbour
        {{2, 2}, {2, 4}, true},    // through collision-ignore
        {{3, 2}, {5, 2}, true},    // through a blocked cell
        {{5, 2}, {5, 4}, true},    // through a missing cell
        {{0, 2}, {5, 4}, false},   // clips the wall at (1,3)
        {{1, 0}, {3, 2}, false},   // diagonal through the wall
        {{3, 2}, {1, 0}, false},   // and back
        {{0, 4}, {0, 0}, false},   // column through (0,3)
        {{0, 0}, {0, 0}, true},    // one cell
        {{-5, -5}, {-1, -9}, true} // outside the map
    };
    for (const Case& c : kCases)
        EXPECT_EQ(grid.LineOfSight(c.a, c.b), c.clear)
            << "(" << c.a.x << "," << c.a.y << ") to (" << c.b.x << "," << c.b.y << ")";

    NavigationGrid empty;
    empty.Build(std::vector<int>(16, 0), 4);
    EXPECT_TRUE(empty.LineOfSight(NavNode(0, 0), NavNode(3, 3)));
}

// A line reaching far beyond the cells ends as soon as nothing more can block it.
TEST(NavigationGrid, LineOfSightFarOutEndsAtTheLastCell) {
    NavigationGrid grid;
    BuildGrid(grid, {"...", ".#.", "..."});
    const int far = std::numeric_limits<int>::max();
    EXPECT_TRUE(grid.LineOfSight(NavNode(0, 0), NavNode(far, 0)));
    EXPECT_FALSE(grid.LineOfSight(NavNode(0, 0), NavNode(far, far)));
    EXPECT_TRUE(grid.LineOfSight(NavNode(2, 2), NavNode(std::numeric_limits<int>::min(), 2)));
}

TEST(NavigationGrid, AddRemoveAndVisibility) {
    NavigationGrid grid;
    BuildGrid(grid, {"#.", ".."});
    grid.GetNode(NavNode(0, 0)).visible = true;
    grid.AddNode(NavNode(0, 0)); // an existing cell is opened
    const NavNode& opened = grid.GetNode(NavNode(0, 0));
    EXPECT_FALSE(opened.obstacle);
    EXPECT_EQ(opened.tileType, 3);
    EXPECT_TRUE(opened.visible);
    grid.AddNode(NavNode(5, -2)); // outside the built map
    ASSERT_TRUE(grid.HasNode(NavNode(5, -2)));
    EXPECT_EQ(grid.GetNode(NavNode(5, -2)).grid, &grid);
    grid.AddNode(NavNode(4000000, 4000000)); // far enough to be found through the map alone
    EXPECT_TRUE(grid.HasNode(NavNode(4000000, 4000000)));
    EXPECT_TRUE(grid.HasNode(NavNode(1, 1)));
    grid.ClearVisibility();
    EXPECT_FALSE(grid.GetNode(NavNode(0, 0)).visible);
    grid.RemoveNode(NavNode(5, -2));
    grid.RemoveNode(NavNode(9, 9)); // nothing there
    EXPECT_FALSE(grid.HasNode(NavNode(5, -2)));
    EXPECT_EQ(grid.Cells().size(), 5u);

    // A copy finds its own cells.
    NavigationGrid copy = grid;
    copy.GetNode(NavNode(1, 1)).influence = 0.5f;
    EXPECT_EQ(copy.Find(1, 1)->influence, 0.5f);
    EXPECT_EQ(grid.Find(1, 1)->influence, 0.0f);
}

TEST(NavNode, IdentityIsThePositionAlone) {
    NavNode a(3, 4);
    NavNode b(3, 4);
    b.obstacle = true;
    b.floorType = "Stone";
    EXPECT_EQ(a, b);
    EXPECT_EQ(NavNodeHash()(a), NavNodeHash()(b));
    EXPECT_LT(NavNode(2, 9), NavNode(3, 0));
    EXPECT_LT(NavNode(3, 0), NavNode(3, 1));
    EXPECT_GT(NavNode(3, 1), NavNode(3, 0));
    const NavNode moved = b + glm::ivec2(2, -1);
    EXPECT_EQ(moved, NavNode(5, 3));
    EXPECT_TRUE(moved.obstacle);
    EXPECT_EQ(b - glm::ivec2(3, 4), NavNode(0, 0));
    EXPECT_TRUE(NavNode(-1, -1).IsNull());
    EXPECT_FALSE(NavNode().IsNull());
    NavNode flow;
    flow.SetImpassable();
    EXPECT_EQ(flow.cost, 255);
}

// Map collision tasks ask for neighbours from several threads at once, under the process-wide lock;
// a rebuild replaces the offset list under the same lock. Queries racing rebuilds always get the
// cell and its eight neighbours (without the lock they read a list being replaced).
TEST(NavigationGrid, NeighbourQueriesFromSeveralThreads) {
    NavigationGrid grid;
    BuildGrid(grid, {"....", "....", "...."});
    const std::vector<int> map(12, 1);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread rebuilder([&] {
        for (int i = 0; i < 300; ++i)
            grid.Build(map, 4);
        done = true;
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; !done || i < 200; ++i) {
                const NavNode at(i % 4, (i + t) % 3);
                const std::vector<NavNode> positions = grid.GetNeighbours(at);
                static const int kNine[9][2] = {{0, 0}, {1, 0},  {0, 1},   {-1, 0}, {0, -1},
                                                {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
                bool right = positions.size() == 9u;
                for (size_t k = 0; right && k < 9; ++k)
                    right = positions[k].x == at.x + kNine[k][0] && positions[k].y == at.y + kNine[k][1];
                wrong += right ? 0 : 1;
            }
        });
    rebuilder.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(grid.Offsets().size(), 9u);
}

// The map collision tasks ask for a cell and its eight neighbours from every worker, each frame: the
// answer waits for no lock, so that a thread holding the process lock (or another worker asking at
// the same time) holds none of them up.
TEST(NavigationGrid, NeighbourPositionsWaitForNoLock) {
    NavigationGrid grid;
    BuildGrid(grid, {"....", "....", "...."});
    std::unique_lock<std::recursive_mutex> held(ProcessLock::Mutex());
    auto asked = std::async(std::launch::async, [&grid] {
        glm::ivec2 around[9];
        grid.NeighbourPositions(NavNode(2, 1), around);
        std::vector<std::pair<int, int>> positions;
        for (const glm::ivec2& at : around)
            positions.emplace_back(at.x, at.y);
        return positions;
    });
    const bool answered = asked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    held.unlock();
    EXPECT_TRUE(answered) << "the neighbour query waited for the process lock";
    const std::vector<std::pair<int, int>> expected = {{2, 1}, {3, 1}, {2, 2}, {1, 1}, {2, 0},
                                                       {3, 2}, {3, 0}, {1, 0}, {1, 2}};
    EXPECT_EQ(asked.get(), expected);
    EXPECT_EQ(Positions(grid.GetNeighbours(NavNode(2, 1))), expected);
}

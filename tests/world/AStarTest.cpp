#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "NavFixture.h"
#include "world/NavigationGrid.h"

using namespace navtest;

namespace {

using Cells = std::vector<std::pair<int, int>>;

Cells Positions(const std::vector<NavNode>& path) {
    Cells out;
    for (const NavNode& c : path)
        out.emplace_back(c.x, c.y);
    return out;
}

// The length of the walk start -> path (goal last), checking every step is one king move that cuts
// no corner of a closed or missing cell.
double WalkLength(const NavigationGrid& grid, NavNode start, const std::vector<NavNode>& path) {
    double length = 0.0;
    NavNode at = start;
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
        const int dx = step->x - at.x, dy = step->y - at.y;
        EXPECT_TRUE(std::abs(dx) <= 1 && std::abs(dy) <= 1 && (dx != 0 || dy != 0))
            << "jump from " << at.x << "," << at.y << " to " << step->x << "," << step->y;
        auto open = [&](int x, int y) {
            const NavNode* cell = grid.Find(x, y);
            return cell != nullptr && !cell->obstacle && !cell->collisionIgnore;
        };
        EXPECT_TRUE(open(step->x, step->y));
        if (dx != 0 && dy != 0) {
            EXPECT_TRUE(open(at.x + dx, at.y) && open(at.x, at.y + dy)) << "corner cut at " << at.x << "," << at.y;
        }
        length += dx != 0 && dy != 0 ? std::sqrt(2.0) : 1.0;
        at = *step;
    }
    return length;
}

} // namespace

// Hand-drawn grids: where the search goes, goal first and without the start.
TEST(AStar, FindsTheShortestPathGoalFirstWithoutTheStart) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        NavNode start, goal;
        Cells path;
    };
    const Case kCases[] = {
        {"straight neighbour", {"...."}, {0, 0}, {1, 0}, {{1, 0}}},
        {"along a row", {"....."}, {0, 0}, {4, 0}, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
        {"diagonal neighbour", {"..", ".."}, {0, 0}, {1, 1}, {{1, 1}}},
        {"no corner cutting", {"..", "#."}, {0, 0}, {1, 1}, {{1, 1}, {1, 0}}},
        {"round a collision-ignore corner", {"..", "i."}, {0, 0}, {1, 1}, {{1, 1}, {1, 0}}},
        // Equal totals at (1,0) and (1,1): the one in line with the goal's row goes first.
        {"tie goes to the goal's row", {"...", "..."}, {0, 0}, {2, 1}, {{2, 1}, {1, 1}}},
        // Both ways round are as long; the lower one entered the open list first.
        {"round a wall", {"...", ".#.", "..."}, {0, 1}, {2, 1}, {{2, 1}, {2, 2}, {1, 2}, {0, 2}}},
        {"start without a cell", {" ..."}, {0, 0}, {3, 0}, {{3, 0}, {2, 0}, {1, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        NavigationGrid grid;
        BuildGrid(grid, c.rows);
        std::vector<NavNode> path;
        grid.FindPath(c.start, c.goal, path);
        EXPECT_EQ(Positions(path), c.path);
    }
}

TEST(AStar, UnreachableGoalsLeaveThePathAsItWas) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        NavNode start, goal;
    };
    const Case kCases[] = {
        {"start equals goal", {"..."}, {1, 0}, {1, 0}},
        {"walled off", {"..#..", "..#..", "..#.."}, {0, 1}, {4, 1}},
        {"only diagonal gap", {".#", "#."}, {0, 0}, {1, 1}},
        {"goal is an obstacle", {"..#"}, {0, 0}, {2, 0}},
        {"goal is collision-ignore", {"..i"}, {0, 0}, {2, 0}},
        {"goal has no cell", {".. "}, {0, 0}, {2, 0}},
        {"goal outside the map", {"..."}, {0, 0}, {40, -7}},
        {"start far from the map", {"..."}, {-50, 9}, {2, 0}},
        {"empty grid", {"   "}, {0, 0}, {2, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        NavigationGrid grid;
        BuildGrid(grid, c.rows);
        std::vector<NavNode> path = {NavNode(9, 9)};
        grid.FindPath(c.start, c.goal, path);
        EXPECT_EQ(Positions(path), (Cells{{9, 9}}));
    }
}

// Through a maze the path is a chain of legal moves of the shortest length.
TEST(AStar, MazePathIsLegalAndShortest) {
    NavigationGrid grid;
    BuildGrid(grid, {".#.......", ".#.#####.", ".#.#...#.", ".#.#.#.#.", "...#.#...", "####.####", "........."});
    std::vector<NavNode> path;
    grid.FindPath(NavNode(0, 0), NavNode(4, 3), path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), NavNode(4, 3));
    // Down the left column and up the third (10), along the top (6), down the right side (4), then
    // in through (6,4), (6,2) and (4,2) (7): 27 straight steps, every corner walled.
    EXPECT_NEAR(WalkLength(grid, NavNode(0, 0), path), 27.0, 1e-9);
    EXPECT_EQ(path.size(), 27u);
}

TEST(AStar, EntriesCarryTheSearchFieldsAndASecondSearchAppends) {
    NavigationGrid grid;
    BuildGrid(grid, {"...e"});
    // The floor edge is an obstacle; use an open goal with a floor type of its own.
    grid.GetNode(NavNode(2, 0)).floorType = "Moss";
    grid.GetNode(NavNode(2, 0)).edge = true;
    std::vector<NavNode> path;
    grid.FindPath(NavNode(0, 0), NavNode(2, 0), path);
    ASSERT_EQ(path.size(), 2u);
    // The goal is a full copy of the stored cell with its costs; the others are positions and costs.
    EXPECT_EQ(path[0].floorType, "Moss");
    EXPECT_TRUE(path[0].edge);
    EXPECT_EQ(path[0].gCost, 2.0);
    EXPECT_EQ(path[0].fCost, 2.0);
    EXPECT_EQ(path[0].tieCost, 1.0);
    EXPECT_EQ(path[0].parent, nullptr);
    EXPECT_EQ(path[1], NavNode(1, 0));
    EXPECT_EQ(path[1].gCost, 1.0);
    EXPECT_EQ(path[1].fCost, 2.0);
    EXPECT_EQ(path[1].floorType, "");
    EXPECT_TRUE(path[1].neighbours.empty());

    grid.FindPath(NavNode(2, 0), NavNode(0, 0), path);
    EXPECT_EQ(Positions(path), (Cells{{2, 0}, {1, 0}, {0, 0}, {1, 0}}));
}

#include <gtest/gtest.h>

#include "NavFixture.h"
#include "support/EngineHarness.h"
#include "world/NavigationGrid.h"
#include "world/QWNavigationMesh.h"

using namespace navtest;

namespace {

// A flow field led to `destination` from a fresh target, as the navigation module leads it.
void Lead(NavigationGrid& grid, NavNode& target, NavNode destination) {
    target.CalculateIntegrationField(destination, grid);
}

// A wall beside the destination (1,0), and a corner cell (0,4) with no straight way in.
const std::vector<std::string> kWalled = {"..#..", "..#..", ".....", "##...", ".#..."};

} // namespace

TEST(FlowField, CostsCountTheDetourRoundWalls) {
    NavigationGrid grid;
    BuildGrid(grid, kWalled);
    NavNode target(-1, -1);
    Lead(grid, target, NavNode(1, 0));
    EXPECT_EQ(target, NavNode(1, 0));
    EXPECT_EQ(target.integratedCost, 0);
    const int kUnreached = 0xFFFF;
    const int kCosts[5][5] = {{1, 0, kUnreached, 6, 7},
                              {2, 1, kUnreached, 5, 6},
                              {3, 2, 3, 4, 5},
                              {kUnreached, kUnreached, 4, 5, 6},
                              {kUnreached, kUnreached, 5, 6, 7}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(grid.GetNode(NavNode(x, y)).integratedCost, kCosts[y][x]) << x << "," << y;
    EXPECT_EQ(grid.GetNode(NavNode(1, 0)).cost, 0);
    EXPECT_EQ(grid.GetNode(NavNode(2, 0)).cost, 255);
    // (0,4) has no straight way in: unreached and without a direction.
    EXPECT_EQ(grid.GetNode(NavNode(0, 4)).flowDirection, glm::vec2(0.0f));
}

// Directions point at the cheapest of the eight neighbours, x right and y up.
TEST(FlowField, DirectionsPointAtTheCheapestNeighbour) {
    NavigationGrid grid;
    BuildGrid(grid, kWalled);
    NavNode target(-1, -1);
    Lead(grid, target, NavNode(1, 0));
    struct Case {
        int x, y;
        glm::vec2 direction;
    };
    const Case kCases[] = {
        {0, 0, {1, 0}},   // right, onto the destination
        {1, 1, {0, 1}},   // up
        {0, 1, {1, 1}},   // diagonal up and right: two cheaper than the straight ones
        {3, 0, {0, -1}},  // down, the way round the wall
        {4, 0, {-1, -1}}, // down and left
        {3, 2, {-1, 0}},  // left
        {1, 0, {0, 0}},   // the destination itself
        {2, 0, {-1, 0}},  // a wall cell still points at its cheapest neighbour
    };
    for (const Case& c : kCases)
        EXPECT_EQ(grid.GetNode(NavNode(c.x, c.y)).flowDirection, c.direction) << c.x << "," << c.y;
}

TEST(FlowField, SameDestinationOrNoCellLeavesTheFieldAlone) {
    NavigationGrid grid;
    BuildGrid(grid, {"...", "...", "..."});
    NavNode target(-1, -1);
    Lead(grid, target, NavNode(2, 0));
    EXPECT_EQ(grid.GetNode(NavNode(1, 1)).flowDirection, glm::vec2(1, 1));
    grid.GetNode(NavNode(1, 1)).integratedCost = 99;
    Lead(grid, target, NavNode(2, 0));
    EXPECT_EQ(grid.GetNode(NavNode(1, 1)).integratedCost, 99);
    Lead(grid, target, NavNode(7, 7));
    EXPECT_EQ(grid.GetNode(NavNode(1, 1)).integratedCost, 99);
    EXPECT_EQ(target, NavNode(2, 0));
    Lead(grid, target, NavNode(0, 0));
    EXPECT_EQ(grid.GetNode(NavNode(1, 1)).integratedCost, 2);
    EXPECT_EQ(grid.GetNode(NavNode(2, 0)).integratedCost, 2);
}

// A cell closed by a map modifier is never entered and keeps its closed cost through a new field.
TEST(FlowField, BlockedCellsAreGoneRound) {
    NavigationGrid grid;
    BuildGrid(grid, {"...", "...", "..."});
    NavNode& closed = grid.GetNode(NavNode(1, 0));
    closed.blocked = true;
    closed.SetImpassable();
    NavNode target(-1, -1);
    Lead(grid, target, NavNode(0, 0));
    EXPECT_EQ(grid.GetNode(NavNode(1, 0)).integratedCost, 0xFFFF);
    EXPECT_EQ(grid.GetNode(NavNode(1, 0)).cost, 255);
    EXPECT_EQ(grid.GetNode(NavNode(2, 0)).integratedCost, 4);
}

namespace {

// A grid of `width` x `height` cells drawn from a fixed seed: about one cell in five a wall, one in
// twelve no tile, the rest open.
std::vector<std::string> ScatteredRows(int width, int height) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    unsigned seed = 12345u;
    for (std::string& row : rows)
        for (char& c : row) {
            seed = seed * 1103515245u + 12345u;
            const unsigned roll = (seed >> 16) % 60u;
            c = roll < 12u ? '#' : roll < 17u ? ' ' : '.';
        }
    return rows;
}

} // namespace

// The field over a grid read from a map (found through its dense index) is the one the search
// through the map gives: the same grid with one far cell added is too spread out for an index and
// is led cell by cell. Each grid is led to several destinations in turn (walls among them, whose
// costs then stay), with a few cells closed by a map modifier.
TEST(FlowField, TheIndexedFieldIsTheFieldFoundThroughTheMap) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::vector<NavNode> destinations;
    };
    const Case kCases[] = {
        {"walled", kWalled, {NavNode(1, 0), NavNode(4, 4), NavNode(2, 0), NavNode(0, 0)}},
        {"open", std::vector<std::string>(9, std::string(13, '.')), {NavNode(0, 0), NavNode(12, 8), NavNode(6, 4)}},
        {"scattered", ScatteredRows(48, 31), {NavNode(3, 3), NavNode(47, 30), NavNode(20, 15), NavNode(0, 30)}},
    };
    for (const Case& c : kCases) {
        NavigationGrid indexed;
        BuildGrid(indexed, c.rows);
        for (auto& [key, cell] : indexed.Cells())
            if ((cell.x * 7 + cell.y * 3) % 17 == 0 && !cell.obstacle) {
                cell.blocked = true;
                cell.SetImpassable();
            }
        NavigationGrid spread = indexed;
        spread.AddNode(NavNode(-5000, -5000));
        ASSERT_FALSE(indexed.Window().empty()) << c.what;
        ASSERT_TRUE(spread.Window().empty()) << c.what;
        NavNode indexedTarget(-1, -1), spreadTarget(-1, -1);
        for (const NavNode& destination : c.destinations) {
            Lead(indexed, indexedTarget, destination);
            Lead(spread, spreadTarget, destination);
            EXPECT_EQ(indexedTarget, spreadTarget) << c.what;
            EXPECT_EQ(indexedTarget.integratedCost, spreadTarget.integratedCost) << c.what;
            int differences = 0;
            for (const auto& [key, cell] : indexed.Cells()) {
                const NavNode& other = spread.GetNode(cell);
                differences += cell.integratedCost != other.integratedCost || cell.cost != other.cost ||
                               cell.flowDirection != other.flowDirection;
            }
            EXPECT_EQ(differences, 0) << c.what << " to " << destination.x << "," << destination.y;
        }
    }
}

TEST(InfluenceMap, InfluenceSpreadsWithItsDecayAndIsNormalised) {
    NavigationGrid grid;
    BuildGrid(grid, {".....", ".....", "..#..", ".....", "....."});
    grid.GetNode(NavNode(1, 1)).influence = 1.0f;
    NavigationGrid working;
    const NavNode strongest = working.CalculateProbablePosition(grid, NavNode(2, 2), 20);
    // The source keeps 0.7 of itself, the peak; its straight neighbours get 0.3 of one straight step
    // of decay, its diagonal ones 0.3 of one diagonal step, both divided by the peak.
    EXPECT_EQ(strongest, NavNode(1, 1));
    EXPECT_FLOAT_EQ(strongest.influence, 1.0f);
    EXPECT_FLOAT_EQ(grid.GetNode(NavNode(1, 1)).influence, 1.0f);
    EXPECT_FLOAT_EQ(grid.GetNode(NavNode(1, 0)).influence, 0.3f * 0.8187308f / 0.7f);
    EXPECT_FLOAT_EQ(grid.GetNode(NavNode(2, 1)).influence, 0.3f * 0.8187308f / 0.7f);
    EXPECT_FLOAT_EQ(grid.GetNode(NavNode(0, 0)).influence, 0.3f * 0.7536383f / 0.7f);
    EXPECT_FLOAT_EQ(grid.GetNode(NavNode(2, 0)).influence, 0.3f * 0.7536383f / 0.7f);
    // (2,2) is a wall and keeps none; (3,3) is two steps from the source.
    EXPECT_EQ(grid.GetNode(NavNode(2, 2)).influence, 0.0f);
    EXPECT_EQ(grid.GetNode(NavNode(3, 3)).influence, 0.0f);
    // The working grid holds the updated copies: every open cell within the radius.
    EXPECT_EQ(working.Cells().size(), 24u);
}

TEST(InfluenceMap, NoInfluenceStaysNoneAndOnlyTheRadiusChanges) {
    NavigationGrid grid;
    BuildGrid(grid, {"..", ".."});
    NavigationGrid working;
    const NavNode none = working.CalculateProbablePosition(grid, NavNode(0, 0), 20);
    EXPECT_EQ(none, NavNode());
    EXPECT_EQ(none.influence, 0.0f);
    for (const auto& [key, cell] : grid.Cells())
        EXPECT_EQ(cell.influence, 0.0f);

    // Distance 19.1 truncates to 19 and is inside a radius of 20; distance 20 is not.
    NavigationGrid far;
    far.AddNode(NavNode(0, 0));
    far.AddNode(NavNode(19, 2));
    far.AddNode(NavNode(20, 0));
    far.GetNode(NavNode(19, 2)).influence = 0.5f;
    far.GetNode(NavNode(20, 0)).influence = 0.5f;
    working.CalculateProbablePosition(far, NavNode(0, 0), 20);
    EXPECT_FLOAT_EQ(far.GetNode(NavNode(19, 2)).influence, 1.0f);
    EXPECT_FLOAT_EQ(far.GetNode(NavNode(20, 0)).influence, 0.5f);
}

// Around a centre, a square from offset -r to r-1 loses its influence where the centre can see.
TEST(InfluenceMap, UpdateInfluenceDataClearsWhatTheCentreSees) {
    qwtest::EngineHarness engine;
    QWNavigationMesh navigation;
    NavigationGrid& grid = navigation.GridLocation();
    BuildGrid(grid, {".......", ".......", ".......", "..#....", ".......", ".......", "......."});
    for (auto& [key, cell] : grid.Cells())
        cell.influence = 1.0f;
    NavNode centre = grid.CopyNode(NavNode(3, 3));
    centre.influence = 0.4f;
    navigation.UpdateInfluenceData(centre, 2);
    EXPECT_EQ(centre.influence, 0.0f);
    for (const auto& [key, cell] : grid.Cells()) {
        const int dx = cell.x - 3, dy = cell.y - 3;
        const bool inSquare = dx >= -2 && dx <= 1 && dy >= -2 && dy <= 1;
        const bool behindWall = cell.x == 1 && cell.y >= 2 && cell.y <= 4; // the lines pass (2,3)
        const float expected = inSquare && !behindWall ? 0.0f : 1.0f;
        EXPECT_EQ(cell.influence, expected) << cell.x << "," << cell.y;
    }
}

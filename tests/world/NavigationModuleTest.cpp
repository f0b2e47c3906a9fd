/*
 * Exercises the navigation module inside a small engine harness that also holds the graphics
 * module. A test describes a map in ASCII rows, hands it over and calls Init, which turns map data
 * and tileset into a grid of cells. After that the tests read or change those cells directly and
 * check what the flow field, drawing, ray casts, path search and line of sight make of them. The
 * map has to be handed over before Init, and changes to cells last until the next Init, which
 * builds the grid anew. Drawing is observed through the debug shapes and lines the graphics module
 * collects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavFixture.h"
#include "graphics/QWGfx.h"
#include "support/EngineHarness.h"
#include "world/QWNavigationMesh.h"

using namespace navtest;

namespace {

struct NavigationModule : ::testing::Test {
    // Hands the module a map as the tile map does.
    void Load(const std::vector<std::string>& rows) {
        // Sets the inputs without calling Init, so the test has to do that itself afterwards.
        const AsciiMap map(rows);
        navigation.SetMapData(map.data);
        navigation.MapWidth() = map.width;
        navigation.MapHeight() = map.height;
        navigation.TileSet() = &NavTileset();
    }
    // Looks the cell up afresh on each call, so it still finds the right one after Init has
    // rebuilt the grid. GetNode throws std::out_of_range where the map has no cell.
    NavNode& Cell(int x, int y) { return navigation.GridLocation().GetNode(NavNode(x, y)); }

    // Has to stay above the two references: members are initialised in declaration order, and both
    // are fetched from the harness.
    qwtest::EngineHarness engine{qwtest::Modules<QWGfx, QWNavigationMesh>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
};

// 9 x 9 cells with a wall one cell thick; the open cells run from 1 to 7 both ways and (4,4) is
// the middle.
const std::vector<std::string> kRoom = {"#########", "#.......#", "#.......#", "#.......#", "#.......#",
                                        "#.......#", "#.......#", "#.......#", "#########"};

} // namespace

TEST_F(NavigationModule, InitWithoutMapOrTilesetLeavesAnEmptyUninitialisedGrid) {
    navigation.Init();
    EXPECT_TRUE(navigation.Grid().Cells().empty());
    EXPECT_EQ(navigation.Grid().CellWidth(), 0.0f);
    EXPECT_FALSE(navigation.GetInit());
    EXPECT_FALSE(navigation.HasProbableTile());
    EXPECT_TRUE(navigation.FlowTarget().IsNull());

    // Map data without a tileset: cells without properties, still not initialised.
    navigation.SetMapData({1, 2, 0, 2});
    navigation.MapWidth() = 2;
    navigation.MapHeight() = 2;
    navigation.Init();
    // Tile 0 makes no cell, so the four tiles 1, 2, 0, 2 leave three cells, with the gap at (0,1).
    EXPECT_EQ(navigation.Grid().Cells().size(), 3u);
    EXPECT_FALSE(Cell(1, 0).obstacle);
    EXPECT_FALSE(navigation.GetInit());
}

TEST_F(NavigationModule, InitBuildsTheGridAndLeadsTheFlowFieldToTheDestination) {
    Load({"..#", "...", "#.."});
    navigation.Init();
    EXPECT_TRUE(navigation.GetInit());
    EXPECT_EQ(navigation.Grid().CellWidth(), 64.0f);
    EXPECT_EQ(navigation.Grid().CellHeight(), 64.0f);
    EXPECT_EQ(navigation.Grid().MapWidth(), 3.0f);
    EXPECT_EQ(navigation.Grid().MapHeight(), 3.0f);
    EXPECT_TRUE(Cell(2, 0).obstacle);
    // The destination starts at (0, 0).
    EXPECT_EQ(navigation.FlowTarget(), NavNode(0, 0));
    EXPECT_EQ(Cell(0, 0).integratedCost, 0);
    // The field spreads in straight steps of cost 1, so two across and two down make 4; a diagonal
    // step would have given less.
    EXPECT_EQ(Cell(2, 2).integratedCost, 4);
    // Walls are not entered by the field and keep the starting value 0xFFFF.
    EXPECT_EQ(Cell(2, 0).integratedCost, 0xFFFF);
    for (const auto& [key, cell] : navigation.Grid().Cells())
        EXPECT_EQ(cell.influence, 0.0f);
}

// Init twice, then Shutdown: the grid is rebuilt each time, Shutdown resets the fields of the open
// cells, and the next Init leads a new flow field even to the same destination.
TEST_F(NavigationModule, InitTwiceAndShutdownRebuildAndReset) {
    Load(kRoom);
    navigation.Init();
    // These three edits exist to be lost: the second Init must replace the cells rather than reuse
    // them.
    Cell(4, 4).influence = 0.75f;
    Cell(2, 2).blocked = true;
    Cell(2, 2).cost = 255;
    navigation.Init();
    EXPECT_FALSE(navigation.Grid().GetNode(NavNode(2, 2)).blocked); // rebuilt
    for (const auto& [key, cell] : navigation.Grid().Cells())
        ASSERT_EQ(cell.neighbours.size(), 9u);

    NavNode destination(4, 4);
    navigation.SetFlowFieldDestination(destination);
    navigation.CalculateIntegrationField();
    // Three columns and three rows from (4,4) to (1,1), hence 6.
    EXPECT_EQ(Cell(1, 1).integratedCost, 6);
    Cell(1, 1).influence = 0.5f;
    // Blocked after the field was calculated, with a cost no calculation here would give, so that
    // a reset of this cell would show.
    Cell(3, 3).blocked = true;
    Cell(3, 3).integratedCost = 77;
    navigation.Shutdown();
    EXPECT_EQ(Cell(1, 1).integratedCost, 0xFFFF);
    EXPECT_EQ(Cell(1, 1).flowDirection, glm::vec2(0.0f));
    EXPECT_EQ(Cell(1, 1).influence, 0.0f);
    EXPECT_EQ(Cell(3, 3).integratedCost, 77); // blocked cells keep theirs
    EXPECT_TRUE(navigation.FlowTarget().IsNull());

    navigation.Init();
    navigation.SetFlowFieldDestination(destination);
    navigation.CalculateIntegrationField();
    // The rebuilt cells start at 0xFFFF, so a 6 here proves the field was calculated again and not
    // skipped because the destination is the same as before.
    EXPECT_EQ(Cell(1, 1).integratedCost, 6);
    EXPECT_EQ(Cell(4, 4).integratedCost, 0);
}

TEST_F(NavigationModule, DrawShowsTheFieldOfTheChosenMode) {
    Load({" ..", "..#"}); // no cell at (0, 0): the field stays unbuilt
    navigation.Init();
    gfx.BeginRender();
    navigation.Draw();
    EXPECT_TRUE(gfx.DebugShapes().empty());
    EXPECT_TRUE(gfx.DebugLines().empty());

    navigation.DebugDrawMode() = 3;
    navigation.Draw();
    ASSERT_EQ(gfx.DebugShapes().size(), navigation.Grid().Cells().size());
    for (const DebugShape& shape : gfx.DebugShapes()) {
        EXPECT_EQ(shape.type, ColliderType::Square);
        // The alpha is the integrated cost times 0.039215688 and is not clamped: cells no field
        // has reached hold 65535, which gives about 2570.
        EXPECT_FLOAT_EQ(shape.color.a, 65535 * 0.039215688f);
        EXPECT_EQ(shape.transform[0][0], 64.0f);
    }

    // Starting a new render empties the debug lists; otherwise the five squares of mode 3 would be
    // counted again below.
    gfx.BeginRender();
    Cell(1, 1).influence = 0.25f;
    navigation.DebugDrawMode() = 2;
    navigation.Draw();
    // Mode 2 leaves out cells without influence, so just (1,1) is drawn, with its influence of
    // 0.25 as the alpha.
    ASSERT_EQ(gfx.DebugShapes().size(), 1u);
    EXPECT_EQ(gfx.DebugShapes()[0].color, glm::vec4(1.0f, 0.1f, 0.1f, 0.25f));
    const glm::vec2 centre = navigation.Grid().CellCentre(NavNode(1, 1));
    // Column 3 of a glm matrix holds the translation, here the centre of the cell.
    EXPECT_EQ(glm::vec2(gfx.DebugShapes()[0].transform[3]), centre);

    gfx.BeginRender();
    NavNode destination(2, 0);
    navigation.SetFlowFieldDestination(destination);
    navigation.CalculateIntegrationField();
    navigation.SetDebugDraw(true);
    EXPECT_TRUE(navigation.GetDebugDraw());
    navigation.Draw();
    // Every cell but the destination points somewhere, the wall (2,1) too: it is next to (2,0).
    ASSERT_EQ(gfx.DebugLines().size(), 4u);
    for (const LineRenderData& line : gfx.DebugLines()) {
        EXPECT_EQ(line.color, glm::vec4(1.0f, 0.1f, 0.1f, 0.7f));
        EXPECT_FLOAT_EQ(line.width, 6.9f);
        EXPECT_TRUE(line.fixedLength);
        const float length = glm::distance(glm::vec2(line.start), glm::vec2(line.end));
        // A line spans one cell step: 64 units to a straight neighbour, or 64 times the root of 2,
        // about 90.5, to a diagonal one.
        EXPECT_TRUE(std::fabs(length - 64.0f) < 1e-3f || std::fabs(length - 64.0f * std::sqrt(2.0f)) < 1e-3f);
    }
    navigation.SetDebugDraw(false);
    gfx.BeginRender();
    navigation.Draw();
    EXPECT_TRUE(gfx.DebugLines().empty());
}

// From the middle of a walled room every ray stops where it first enters a wall cell.
TEST_F(NavigationModule, CastRayStopsAtTheFirstObstacleCell) {
    Load(kRoom);
    navigation.Init();
    const NavigationGrid& grid = navigation.Grid();
    // The middle cell is centred on (0,0), so the origin is (20,-10). Starting off the centre
    // keeps the (1,1) ray from running exactly through cell corners, where the wall entered first
    // would be ambiguous.
    const glm::vec2 origin = grid.CellCentre(NavNode(4, 4)) + glm::vec2(20.0f, -10.0f);
    auto cellAt = [&](glm::vec2 p) { return grid.CellFromPosition(p, glm::vec2(64.0f)); };
    auto solidAt = [&](glm::vec2 p) {
        const NavNode cell = cellAt(p);
        // Find gives a null pointer where there is no cell, which counts as open here; GetNode
        // would throw instead.
        const NavNode* stored = navigation.GridLocation().Find(cell.x, cell.y);
        return stored != nullptr && stored->obstacle;
    };
    const glm::vec2 kDirections[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 2}, {3, -1}, {-2, -5}};
    for (glm::vec2 d : kDirections) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y);
        // The target lies at most 54 units away while the nearest wall is 204 away, so it sets the
        // direction and not the length. For (1,0) the wall column starts at x = 224, and the hit
        // is (224,-10).
        const glm::vec2 hit = navigation.CastRay(origin, origin + d * 10.0f);
        const glm::vec2 dir = glm::normalize(d);
        // The first wall cell the ray enters, found by walking it in small steps.
        float t = 0.0f;
        // The limit of 2000 ends the walk if no wall is ever met, and the assertion below then
        // fails.
        while (!solidAt(origin + dir * t) && t < 2000.0f)
            t += 0.25f;
        ASSERT_LT(t, 2000.0f);
        // Just the cell is kept from the walk, since t can overshoot the border by up to 0.25. The
        // hit is then probed 0.01 to either side of the border.
        const NavNode wall = cellAt(origin + dir * t);
        // The hit lies on the border of that cell.
        EXPECT_TRUE(cellAt(hit + dir * 0.01f) == wall && cellAt(hit - dir * 0.01f) != wall)
            << hit.x << "," << hit.y << " first wall at " << t << ", hit at " << glm::distance(origin, hit);
        EXPECT_EQ(navigation.LastRay().origin, origin);
        EXPECT_EQ(navigation.LastRay().hit, hit);
    }
}

TEST_F(NavigationModule, CastRayWithoutObstacleOrDirection) {
    Load({"..", ".."});
    navigation.Init();
    const glm::vec2 origin(10.0f, 5.0f);
    const glm::vec2 far = navigation.CastRay(origin, {100.0f, 5.0f});
    // With nothing to hit, the ray leaves the map and ends about 500000 units from its origin.
    EXPECT_GE(far.x - origin.x, 500000.0f);
    EXPECT_LT(far.x - origin.x, 500002.0f);
    EXPECT_EQ(far.y, origin.y);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec2 origin, target;
    };
    // Covers a zero direction, NaN and infinite input, and a target whose components fit a float
    // although their squares overflow to infinity.
    const Case kCases[] = {{origin, origin},   {{0, 0}, {0, 0}},    {origin, {nan, 0}},       {{nan, 1}, {5, 5}},
                           {origin, {inf, 0}}, {{-inf, 0}, {0, 0}}, {origin, {-3e38f, 3e38f}}};
    for (const Case& c : kCases) {
        const glm::vec2 hit = navigation.CastRay(c.origin, c.target);
        // Comparisons with NaN are false, so a finite origin whose hit came back as NaN fails this
        // check as well. The hit must be the origin itself or lie at the full ray length.
        if (std::isfinite(c.origin.x))
            EXPECT_TRUE(hit == c.origin || glm::distance(hit, c.origin) >= 500000.0f) << hit.x << "," << hit.y;
        else
            EXPECT_TRUE(std::isnan(hit.x) || std::isinf(hit.x));
    }
}

TEST_F(NavigationModule, QueriesGoThroughTheGrid) {
    Load({"....", ".##.", "...."});
    navigation.Init();
    std::vector<NavNode> path;
    navigation.CalculatePath(NavNode(0, 1), NavNode(3, 1), path);
    ASSERT_FALSE(path.empty());
    // The path is stored backwards, with the destination as its first entry.
    EXPECT_EQ(path.front(), NavNode(3, 1));
    EXPECT_FALSE(navigation.LineOfSight(NavNode(0, 1), NavNode(3, 1)));
    EXPECT_TRUE(navigation.LineOfSight(NavNode(0, 0), NavNode(3, 0)));

    Cell(0, 0).influence = 0.5f;
    // HasInfluence takes a whole map entry, key and cell, which is why the cell is fetched with
    // find and not through Cell.
    EXPECT_TRUE(QWNavigationMesh::HasInfluence(*navigation.Grid().Cells().find(NavNode(0, 0))));
    Cell(0, 0).influence = -0.5f;
    EXPECT_FALSE(QWNavigationMesh::HasInfluence(*navigation.Grid().Cells().find(NavNode(0, 0))));
    // Made positive again so that the reset has something to clear; with -0.5 left in place the
    // last check would pass without it.
    Cell(0, 0).influence = 0.5f;
    navigation.ResetInfluenceData();
    EXPECT_FALSE(QWNavigationMesh::HasInfluence(*navigation.Grid().Cells().find(NavNode(0, 0))));
}

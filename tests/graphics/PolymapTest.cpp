/*
 * Draws small tile maps as text and checks what a polymap derives from them: wall edges,
 * light-mask rectangles, and the visibility points and fan records of a light. Tiles are 64 units
 * wide and y is negated, so lower rows have smaller y. For wall edges, column c starts at 64 * (c
 * - width / 2) in whole-number division, and rows follow the same rule before negation.
 * `CalculateVisibility` has to run before points or fans are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/Polymap.h"
#include "graphics/QWGfx.h"
#include "support/EngineHarness.h"
#include "world/Tileset.h"

namespace {

using Edge = Polymap::Edge;

// Builds a tile layer from rows of '#' (solid) and '.' (empty); solid tiles use id 5, and the
// tileset's first id (3) stands for an empty tile as well.
struct Layer {
    // The tiles are stored row by row. The width is that of the last row, so all rows must be
    // equally long.
    Layer(std::initializer_list<const char*> rows) {
        for (const char* row : rows) {
            width = static_cast<int>(std::string(row).size());
            // An 'f' stores the id 3, which lets a test place the tileset's first id where a 0
            // would otherwise stand.
            for (const char* c = row; *c != '\0'; ++c)
                tiles.push_back(*c == '#' ? 5 : (*c == 'f' ? 3 : 0));
            ++height;
        }
    }
    std::vector<int> tiles;
    int width = 0;
    int height = 0;
};

Tileset MapTileset() {
    Tileset tileset;
    tileset.SetOffset(3);
    return tileset;
}

float Length(const Edge& e) { return std::hypot(e.ex - e.sx, e.ey - e.sy); }

// Compares exactly and with direction: an edge with its ends swapped does not match. Minus zero
// equals zero, so the negated y of row 0 needs no special care.
bool Has(const std::vector<Edge>& edges, Edge wanted) {
    return std::any_of(edges.begin(), edges.end(), [&](const Edge& e) {
        return e.sx == wanted.sx && e.sy == wanted.sy && e.ex == wanted.ex && e.ey == wanted.ey;
    });
}

// An 8 x 8 map with a closed room: walls on rows and columns 1 and 6, open inside (-128..128).
Layer Room() {
    // Column 1 covers x from -192 to -128 and column 6 from 128 to 192, which puts the inner wall
    // faces at 128 on either side.
    return Layer{"........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........"};
}

} // namespace

TEST(PolymapEdges, ExtractionMergesSidesAndSkipsTheBorder) {
    const Tileset tileset = MapTileset();
    {
        const Layer lone{"...", ".#.", "..."};
        Polymap map(lone.tiles, lone.width, lone.height, tileset.GetOffset());
        ASSERT_EQ(map.Edges().size(), 4u);
        // One tile side of 64 plus an overhang of 0.5 at both ends, which makes neighbouring edges
        // overlap at the corners.
        for (const Edge& e : map.Edges())
            EXPECT_FLOAT_EQ(Length(e), 65.0f);
        EXPECT_TRUE(Has(map.Edges(), {0, 0.5f, 0, -64.5f}));     // west
        EXPECT_TRUE(Has(map.Edges(), {64, 0.5f, 64, -64.5f}));   // east
        EXPECT_TRUE(Has(map.Edges(), {-0.5f, -0, 64.5f, -0}));   // north
        EXPECT_TRUE(Has(map.Edges(), {-0.5f, -64, 64.5f, -64})); // south
    }
    {
        const Layer pair{"....", ".##.", "...."};
        Polymap map(pair.tiles, pair.width, pair.height, tileset.GetOffset());
        // The side shared by the two tiles yields no edge, and their upper and lower sides merge
        // into single edges of 2 * 64 + 1 = 129 units.
        ASSERT_EQ(map.Edges().size(), 4u);
        EXPECT_TRUE(Has(map.Edges(), {-64.5f, -0, 64.5f, -0}));
        EXPECT_TRUE(Has(map.Edges(), {-64.5f, -64, 64.5f, -64}));
    }
    // Solid tiles on the outermost rows and columns give no edges. The last layer has the first id
    // in its middle cell, where a solid tile would give four.
    for (const Layer& border : {Layer{"#..", "...", "..."}, Layer{".#.", "...", "..."}, Layer{"...", "..#", "..."},
                                Layer{"f..", ".f.", "..."}}) {
        Polymap map(border.tiles, border.width, border.height, tileset.GetOffset());
        EXPECT_TRUE(map.Edges().empty());
    }
}

TEST(PolymapEdges, ShortTileListsAndCopies) {
    const Tileset tileset = MapTileset();
    // Index 4 is the middle cell of the 3 x 3 grid, so the list ends right after the one solid
    // tile.
    Polymap map(std::vector<int>{0, 0, 0, 0, 5}, 3, 3, tileset.GetOffset()); // the rest counts as empty
    EXPECT_EQ(map.Edges().size(), 4u);
    const Layer empty{"...", "...", "..."};
    Polymap other(empty.tiles, 3, 3, tileset.GetOffset());
    // The target had no edges of its own, so the four found afterwards come from the copied grid.
    other.CopyGrid(map);
    EXPECT_EQ(other.Edges().size(), 4u);
    EXPECT_EQ(other.Width(), 3);
}

TEST(PolymapMask, RectanglesFromTheMaskLayer) {
    const Tileset tileset = MapTileset();
    struct Case {
        Layer layer;
        size_t sides;
        float width, height;
    };
    // Touching mask cells join into one rectangle of four sides, while separate cells give four
    // each. Unlike wall edges, mask sides have no overhang: one cell measures 64, not 65.
    const Case cases[] = {
        {Layer{"#...", "....", "...."}, 0, 0, 0},
        {Layer{"....", ".#..", "...."}, 4, 64, 64},
        {Layer{"....", ".##.", "...."}, 4, 128, 64},
        {Layer{"....", ".##.", ".##.", "...."}, 4, 128, 128},
        {Layer{"....", ".#..", ".#..", "...."}, 4, 64, 128},
        {Layer{".....", ".#.#.", "....."}, 8, 64, 64},
    };
    for (const Case& c : cases) {
        // The grid itself stays empty, so the sides can come only from the mask layer.
        Polymap map(std::vector<int>(c.layer.tiles.size(), 0), c.layer.width, c.layer.height, tileset.GetOffset());
        map.ReadLightMask(c.layer.tiles, tileset.GetOffset());
        const std::vector<Edge> sides = map.GetMaskSegments();
        ASSERT_EQ(sides.size(), c.sides);
        // Without a rectangle there is no side to index below.
        if (c.sides == 0)
            continue;
        EXPECT_FLOAT_EQ(Length(sides[0]), c.height); // left side
        EXPECT_FLOAT_EQ(Length(sides[2]), c.width);  // upper side
        // The left and the upper side both start at the rectangle's upper left corner.
        EXPECT_EQ(sides[0].sx, sides[2].sx);
    }
    // A single cell of a 4 x 3 layer: x from -64 to 0, y from 32 to -32 after negation.
    Polymap map(std::vector<int>(12, 0), 4, 3, tileset.GetOffset());
    // Index 5 is row 1, column 1. The mask centres three rows on 1.5, so this row spans 32 to -32,
    // whereas the wall edges of a three-row map place it at 0 to -64.
    map.ReadLightMask({0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}, tileset.GetOffset());
    EXPECT_TRUE(Has(map.MaskEdges(), {-64, 32, -64, -32}));
    EXPECT_TRUE(Has(map.MaskEdges(), {-64, 32, 0, 32}));
}

TEST(PolymapMask, DrawnAsYellowLines) {
    qwtest::EngineHarness engine;
    // The mask's lines arrive in this module's debug list, so it must be registered before
    // anything is drawn.
    QWGfx& gfx = engine.Add<QWGfx>();
    const Tileset tileset = MapTileset();
    Polymap map(std::vector<int>(12, 0), 4, 3, tileset.GetOffset());
    map.ReadLightMask({0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}, tileset.GetOffset());
    map.DrawLightMask();
    ASSERT_EQ(gfx.DebugLines().size(), 4u);
    EXPECT_EQ(gfx.DebugLines()[0].color, glm::vec4(1, 1, 0, 1));
    EXPECT_EQ(gfx.DebugLines()[0].width, 7.0f);
}

TEST(PolymapVisibility, LightInAClosedRoomStaysInside) {
    const Layer room = Room();
    Polymap map(room.tiles, room.width, room.height, MapTileset().GetOffset());
    const glm::vec2 light(10, 5);
    map.CalculateVisibility(light.x, light.y, 1.0f, glm::vec4(1, 0.5f, 0.25f, 1), 3);
    ASSERT_FALSE(map.Points().empty());
    for (const Polymap::VisibilityPoint& p : map.Points()) {
        // The wall face lies at 128; the extra 0.6 leaves room for the 0.5 overhang of the edges
        // and for rounding.
        EXPECT_LE(std::abs(p.x), 128.6f);
        EXPECT_LE(std::abs(p.y), 128.6f);
    }
    // The order matters because neighbouring fan records form the triangles: an unsorted point
    // would fold the fan over itself.
    EXPECT_TRUE(std::is_sorted(map.Points().begin(), map.Points().end(),
                               [](const auto& a, const auto& b) { return a.angle < b.angle; }));

    const std::vector<LightFanRecord> fans = map.GetLightFans();
    ASSERT_GE(fans.size(), 4u);
    // Only the last record carries the end mark, although the list holds the light's own fan and
    // those of the wall faces.
    EXPECT_EQ(fans.back().end, 1);
    int faces = 0;
    for (size_t i = 0; i < fans.size(); ++i) {
        EXPECT_EQ(fans[i].colour, glm::vec4(1, 0.5f, 0.25f, 1));
        EXPECT_EQ(fans[i].radius, 1.0f);
        if (i + 1 < fans.size()) {
            EXPECT_EQ(fans[i].end, 0);
        }
        // Exact comparison works because the light's own records carry its position unchanged; a
        // different centre marks a record of a wall face.
        if (fans[i].centre == light) {
            EXPECT_LE(std::abs(fans[i].rim.x), 128.6f);
            EXPECT_LE(std::abs(fans[i].rim.y), 128.6f);
        } else {
            ++faces; // wall faces of the ceiling: four records around a point above the light
            EXPECT_GT(fans[i].centre.y, light.y);
        }
    }
    EXPECT_EQ(faces % 4, 0);
    EXPECT_GT(faces, 0);
}

TEST(PolymapVisibility, NoEdgesGiveEightFallbackPoints) {
    const Layer empty{"...", "...", "..."};
    Polymap map(empty.tiles, empty.width, empty.height, MapTileset().GetOffset());
    map.CalculateVisibility(0, 0, 0.5f, glm::vec4(1), 1);
    ASSERT_EQ(map.Points().size(), 8u);
    for (const auto& p : map.Points())
        EXPECT_NEAR(std::hypot(p.x, p.y), 1000.0f, 0.01f);
    const std::vector<LightFanRecord> fans = map.GetLightFans();
    // Eight rim points plus the first one repeated, which closes the circle.
    ASSERT_EQ(fans.size(), 9u);
    EXPECT_EQ(fans.back().end, 1);
    EXPECT_EQ(fans.back().rim, fans.front().rim);
    EXPECT_FALSE(Polymap::ShowFans()); // the debug option is off
}

TEST(PolymapVisibility, GapPointsKeepTheAngularOrder) {
    // A lone block seen from far to its left leaves a wide gap all round, which gets filled.
    const Layer lone{".....", ".....", "..#..", ".....", "....."};
    Polymap map(lone.tiles, lone.width, lone.height, MapTileset().GetOffset());
    // The block covers x from 0 to 64 and y from 0 to -64, so these lights see it from the left,
    // the right and above.
    for (const glm::vec2 light : {glm::vec2(-300, 20), glm::vec2(300, -40), glm::vec2(20, 300)}) {
        map.CalculateVisibility(light.x, light.y, 0.2f, glm::vec4(1), 1);
        ASSERT_GT(map.Points().size(), 12u);
        // Points that fill a gap must be placed by angle; appending them at the end would fail
        // here.
        EXPECT_TRUE(std::is_sorted(map.Points().begin(), map.Points().end(),
                                   [](const auto& a, const auto& b) { return a.angle < b.angle; }));
        EXPECT_LT(map.Points().front().angle, 0.4f);
    }
}

TEST(PolymapVisibility, ScreenRecordsNeedAMainCamera) {
    qwtest::EngineHarness engine;
    const Layer room = Room();
    Polymap map(room.tiles, room.width, room.height, MapTileset().GetOffset());
    map.CalculateVisibility(0, 0, 1.0f, glm::vec4(1), 1);
    EXPECT_FALSE(map.GetLightFans().empty());
    // World fans exist without a camera but screen records do not, so code that uploads records
    // must not take its count from the fans.
    EXPECT_TRUE(map.GetScreenRecords().empty());
    EXPECT_EQ(map.FanBufferID(), 0u); // no GL context: no buffers
    EXPECT_TRUE(map.GetLightMap().empty());
}

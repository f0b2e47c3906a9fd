// A map saved by the Tiled editor itself (tests/world/tiled/): group layers with offsets, hidden
// layers, flipped and rotated tiles, an entity tile without a collision box, a tall prop tile and an
// XML tileset, loaded into a main-game layer by the real scene manager.
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpawnFixture.h"
#include "support/ShippedContent.h"
#include "world/Collider.h"
#include "world/Tilemap.h"

using namespace spawntest;

namespace {

class TiledMap : public SpawnWorld {
protected:
    // The map as Tiled saved it, or with `edit` applied to its text first.
    void LoadGrotto(const std::function<void(std::string&)>& edit = nullptr) {
        for (const char* name : {"nav_mesh", "Rocks", "Critters", "Crates"})
            Tileset(name, qwtest::ShippedText(std::string("tests/world/tiled/") + name + ".tsj"));
        world.dir.Write("Data/Tilesets/Moss.tsx", qwtest::ShippedText("tests/world/tiled/Moss.tsx"));
        const char* body = R"({"components": [{"type": "Transform", "ScaleX": 16, "ScaleY": 16}]})";
        extraObjects = {{"Beetle", body}, {"Moth", body}, {"CameraTrigger", R"({"components": [{"type": "Transform"},
                            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "Active": true}]})"}};
        std::string map = qwtest::ShippedText("tests/world/tiled/Grotto.tmj");
        ASSERT_FALSE(map.empty());
        if (edit)
            edit(map);
        Load(map);
    }
    const Tilemap& Map() { return ecs->GetComponent<Tilemap>(scenetest::Named(*field, "Map")); }
};

glm::vec2 Column(const VBO::Instance& instance, int k) { return {instance.transform[k][0], instance.transform[k][1]}; }

} // namespace

// The layers of the groups are read in order as if they stood at the top level; the hidden
// "Foreground" still gives the navigation grid, whose flipped wall tiles are walls; the light
// colliders of a hidden group still give the light polygons. The XML tileset is named in one line.
TEST_F(TiledMap, GroupsAndHiddenLayersServeWhatTheyHold) {
    LoadGrotto();
    const std::vector<std::string> lines = LinesWith("Tile map");
    ASSERT_EQ(lines.size(), 1u) << output;
    EXPECT_EQ(lines[0], "Tile map ./Data/Tilemaps/Spawn.tmj: tileset Moss.tsx is an XML tileset; save it as JSON "
                        "(.tsj) from Tiled");

    const std::map<int, std::string> kLayers = {{1, "Foreground"},   {2, "Ground"}, {3, "LightColliders"},
                                                {4, "Sketch"},       {5, "Props"},  {6, "Entities"},
                                                {7, "CameraTrigger"}};
    EXPECT_EQ(Map().Layers(), kLayers);

    navigation.Init();
    const NavigationGrid& grid = navigation.Grid();
    EXPECT_EQ(grid.Cells().size(), 7u);
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(grid.HasNode(NavNode(column, 3)));
        EXPECT_TRUE(grid.GetNode(NavNode(column, 3)).obstacle);
        EXPECT_EQ(grid.GetNode(NavNode(column, 3)).cost, 255);
    }
    ASSERT_TRUE(grid.HasNode(NavNode(0, 2)));
    EXPECT_FALSE(grid.GetNode(NavNode(0, 2)).obstacle);
    EXPECT_TRUE(grid.GetNode(NavNode(0, 2)).isFloor);
    EXPECT_NE(navigation.GetPolymap(), nullptr);
}

// Flipped and rotated ground tiles are drawn, mirrored as their bits say; the hidden layer "Sketch"
// is not drawn at all.
TEST_F(TiledMap, FlippedTilesAreDrawnMirroredAndHiddenLayersNot) {
    LoadGrotto();
    const Tilemap& map = Map();
    ASSERT_EQ(map.Instances().count("Rocks"), 1u);
    const auto& rocks = map.Instances().at("Rocks");
    EXPECT_TRUE(rocks.count(4) == 0 || rocks.at(4).empty());
    EXPECT_EQ(map.Meshes().at("Rocks").count(4), 0u);
    ASSERT_EQ(rocks.count(2), 1u);
    const std::vector<VBO::Instance>& ground = rocks.at(2);
    // The bottom row, left to right: H, V, D, none, H+V+D, H+D (a quarter turn clockwise). Each
    // record's first two columns say where the tile's x and y axes go.
    struct Case {
        const char* flips;
        glm::vec2 x, y;
    };
    const Case kCases[] = {
        {"H", {-32, 0}, {0, 32}}, {"V", {32, 0}, {0, -32}},  {"D", {0, -32}, {-32, 0}},
        {"-", {32, 0}, {0, 32}},  {"HVD", {0, 32}, {32, 0}}, {"HD", {0, -32}, {32, 0}},
    };
    ASSERT_EQ(ground.size(), std::size(kCases));
    for (size_t i = 0; i < ground.size(); ++i) {
        SCOPED_TRACE(kCases[i].flips);
        EXPECT_EQ(Column(ground[i], 0), kCases[i].x);
        EXPECT_EQ(Column(ground[i], 1), kCases[i].y);
        // Still in its own cell of the bottom row.
        EXPECT_EQ(Column(ground[i], 3), glm::vec2(-80.0f + 32.0f * float(i), -16.0f));
    }
}

// Where the map's things stand: each on its tile's collision box as Tiled draws it (y measured down
// from the tile's top; the tile's bottom on its cell's bottom), the whole tile for a tile without a
// box, moved by their group's offset (8 right, 16 up). A flipped entity tile spawns as well.
TEST_F(TiledMap, ThingsStandWhereTiledDrawsThem) {
    LoadGrotto();
    struct Case {
        const char* name;
        vector2D at;
    };
    const Case kCases[] = {
        {"Crate", {-16.0f, 36.0f}},         // a 32 x 64 tile on cell (2, 1), its box (4, 8, 24, 40)
        {"Beetle", {-40.0f, -8.0f}},        // flipped, cell (1, 2), its box (8, 16, 16, 16), the offset
        {"Moth", {56.0f, 0.0f}},            // no box: the whole tile of cell (4, 2), the offset
        {"CameraTrigger0", {-8.0f, 32.0f}}, // the object (64, 32, 32, 32), the offset
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned> ids = AllNamed(c.name);
        ASSERT_EQ(ids.size(), 1u) << output;
        EXPECT_EQ(At(ids[0]), c.at) << At(ids[0]).x << ", " << At(ids[0]).y;
    }
    EXPECT_EQ(Size(AllNamed("Crate")[0]), vector2D(24.0f, 40.0f));
}

namespace {

// The group "World" (the walls' "Foreground" and the drawn "Ground") given an offset along x.
struct WorldOffset {
    const char* name;
    float offsetX;
    // The columns its walls stand in, and whether the load says the offset was refused.
    int firstWall;
    bool refused;
};
constexpr WorldOffset kWorldOffsets[] = {
    {"two cells right", 64.0f, 2, false},
    {"a cell and a quarter right, not whole cells", 40.0f, 0, true},
};

} // namespace

class TiledMapOffset : public TiledMap, public ::testing::WithParamInterface<WorldOffset> {};

// A group's offset moves everything its layers make alike: the walls of the navigation grid stand
// under the ground tiles as they are drawn. An offset that is not whole cells is refused in one line,
// and then nothing is moved.
TEST_P(TiledMapOffset, AGroupsOffsetMovesTheWallsWithTheDrawnGround) {
    const WorldOffset& c = GetParam();
    LoadGrotto([&](std::string& map) {
        const std::string group = "\"name\":\"World\",";
        const size_t at = map.find(group);
        ASSERT_NE(at, std::string::npos);
        map.insert(at + group.size(), "\"offsetx\":" + std::to_string(c.offsetX) + ",");
    });
    EXPECT_EQ(LinesWith("not whole cells").size(), c.refused ? 1u : 0u) << output;

    navigation.Init();
    const NavigationGrid& grid = navigation.Grid();
    std::set<float> walls;
    for (int column = 0; column < 6; ++column) {
        const bool wall = grid.HasNode(NavNode(column, 3)) && grid.GetNode(NavNode(column, 3)).obstacle;
        EXPECT_EQ(wall, column >= c.firstWall) << "column " << column;
        if (wall)
            walls.insert(grid.CellCentre(NavNode(column, 3)).x);
    }
    // The drawn ground tiles within the map (6 cells of 32 around the centre) are those on the walls.
    const Tilemap& map = Map();
    ASSERT_EQ(map.Instances().count("Rocks"), 1u);
    ASSERT_EQ(map.Instances().at("Rocks").count(2), 1u);
    std::set<float> ground;
    for (const VBO::Instance& tile : map.Instances().at("Rocks").at(2))
        if (std::fabs(tile.transform[3][0]) < 3.0f * 32.0f)
            ground.insert(tile.transform[3][0]);
    EXPECT_EQ(ground, walls);
}

INSTANTIATE_TEST_SUITE_P(Groups, TiledMapOffset, ::testing::ValuesIn(kWorldOffsets),
                         [](const ::testing::TestParamInfo<WorldOffset>& info) {
                             return info.param.refused ? std::string("NotWholeCells") : std::string("WholeCells");
                         });

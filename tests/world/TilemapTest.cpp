#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TilemapFixture.h"
#include "core/JsonHelper.h"
#include "ecs/Transform.h"
#include "graphics/Polymap.h"
#include "core/Time.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "ecs/QWComponentFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"
#include "world/Tileset.h"

using namespace tilemaptest;

namespace {

// Global id 1 + local id: tileset A starts at 1, B at 13.
constexpr int A = 1;
constexpr int B = 13;

// The map text with its first `from` replaced by `to`.
std::string Resized(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

std::vector<long long> Cells(int count, long long fill = 0) { return std::vector<long long>(size_t(count), fill); }

glm::vec2 Translation(const VBO::Instance& instance) { return {instance.transform[3][0], instance.transform[3][1]}; }

} // namespace

// The game's first level: its layers, tilesets and sizes, the navigation handover, and cells solid
// where the map draws ground.
TEST(TilemapShipped, LevelOneReadsCleanlyAndIsSolidWhereItDrawsGround) {
    qwtest::EngineHarness engine{qwtest::Modules<QWSpriteSourceManager, QWTilesetManager, QWNavigationMesh>()};
    Texture::SetTaskRunner([](std::function<void()>) {});
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    QWNavigationMesh& navigation = engine.Get<QWNavigationMesh>();
    qwtest::ScopedCwd cwd(qwtest::SourceDir());

    rapidjson::Document object;
    Report report;
    ASSERT_TRUE(JsonHelper::ReadContentFile(object, "./Data/Objects/Level1_Tilemap.json", report));
    rapidjson::Value& component = object["components"][0];
    ASSERT_EQ(JsonHelper::GetString(component, "type"), "Tilemap");
    Tilemap map(1);
    qwtest::LogCapture logCapture;
    map.Read(component);
    const std::string output = logCapture.Take();
    // Read outside a game, the map has no main-game layer to place its objects in: it says so once for
    // each spawning layer, and nothing else.
    const std::vector<std::string> kSpawning = {"Props",    "Entities",     "Barriers", "BarrierEnemySections",
                                                "Tutorial", "CameraTrigger"};
    std::string expected;
    for (const std::string& layer : kSpawning)
        expected += "Tile map ./Data/Tilemaps/Level1.tmj: layer \"" + layer + "\" not spawned: no main-game layer\n";
    EXPECT_EQ(output, expected);

    EXPECT_EQ(map.getFilePath(), "./Data/Tilemaps/Level1.tmj");
    EXPECT_GT(map.DrawDistance(), 0.0f);
    ASSERT_GE(map.Width(), 60);
    ASSERT_GE(map.Height(), 20);
    EXPECT_EQ(map.TileWidth(), 64);
    EXPECT_EQ(map.TileHeight(), 64);
    std::vector<std::string> names;
    for (const auto& [number, name] : map.Layers())
        names.push_back(name);
    std::vector<std::string> layers = {"Foreground", "Ground", "LightColliders", "lightMask"};
    layers.insert(layers.end(), kSpawning.begin(), kSpawning.end());
    EXPECT_EQ(names, layers);
    EXPECT_EQ(map.LayerData().size(), 4u);
    // Only the ground tiles are drawn: the navigation and light tilesets are not, and the prop and
    // entity tiles only name what is spawned on them.
    ASSERT_EQ(map.Tilesets().size(), 3u);
    EXPECT_EQ(map.Tilesets().count("Ground"), 1u);
    EXPECT_EQ(map.Tilesets().count("Props"), 1u);
    EXPECT_EQ(map.Tilesets().count("Entities"), 1u);
    for (const auto& [tileset, meshes] : map.Meshes())
        for (const auto& [layer, mesh] : meshes)
            EXPECT_TRUE(tileset == "Ground" || map.Instances().at(tileset).at(layer).empty())
                << tileset << " " << layer;
    ASSERT_EQ(map.Meshes().at("Ground").size(), 1u);
    EXPECT_EQ(map.Meshes().at("Ground").begin()->first, 2);

    ASSERT_NE(navigation.TileSet(), nullptr);
    EXPECT_EQ(navigation.TileSet()->GetFilepath(), "nav_mesh");
    EXPECT_EQ(navigation.TileSet()->GetOffset(), 1);
    EXPECT_EQ(navigation.MapWidth(), map.Width());
    EXPECT_EQ(navigation.MapHeight(), map.Height());
    ASSERT_NE(navigation.GetPolymap(), nullptr);
    EXPECT_FALSE(navigation.GetPolymap()->Edges().empty());
    EXPECT_FALSE(navigation.GetPolymap()->GetMaskSegments().empty());

    // Every drawn ground tile stands on a solid navigation cell, and every open cell is drawn empty.
    navigation.Init();
    const NavigationGrid& grid = navigation.Grid();
    const std::vector<std::int32_t>& ground = map.LayerData().at(2);
    int solid = 0;
    for (int i = 0; i < map.Width() * map.Height(); ++i) {
        const NavNode* cell = grid.Find(i % map.Width(), i / map.Width());
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->obstacle, ground[size_t(i)] != 0) << "cell " << i % map.Width() << ", " << i / map.Width();
        solid += cell->obstacle ? 1 : 0;
    }
    EXPECT_EQ(map.Instances().at("Ground").at(2).size(), size_t(solid));

    // The player starts at (-700, -150) above the floor, whose top is y = -256; a pit with spikes lies
    // to its right.
    const NavNode start = grid.CellFromPosition({-700.0f, -150.0f}, {0.0f, 0.0f});
    const NavNode floor = grid.CellFromPosition({-700.0f, -260.0f}, {0.0f, 0.0f});
    EXPECT_FALSE(grid.Find(start.x, start.y)->obstacle);
    EXPECT_TRUE(grid.Find(floor.x, floor.y)->obstacle);
    EXPECT_TRUE(grid.Find(floor.x, floor.y)->isFloor);
    EXPECT_FALSE(grid.Find(floor.x, floor.y - 1)->obstacle);
    EXPECT_FLOAT_EQ(grid.CellCentre(floor).y + 32.0f, -256.0f);
    int deadly = 0;
    for (const auto& [position, cell] : grid.Cells())
        deadly += cell.deadly ? 1 : 0;
    EXPECT_GE(deadly, 3);

    navigation.Shutdown();
    delete navigation.GetPolymap();
    navigation.GetPolymap() = nullptr;
    sources.Shutdown();
}

// Map content is outside input: each broken map gives one line naming the file and what is wrong,
// and the map keeps what it could read.
TEST(TilemapRead, BadMapsGiveOneLineAndKeepWhatCanBeRead) {
    const std::string good = TileLayer("Good", {A, A, 0, 0, A, A});
    struct Case {
        const char* name;
        std::string text; // empty: no file
        std::string line;
        size_t storedLayers;
    };
    const std::vector<Case> cases = {
        {"Missing", "", "Unable to open ./Data/Tilemaps/Missing.tmj", 0},
        {"Broken", "{\"width\": 3,", "./Data/Tilemaps/Broken.tmj", 0},
        {"NotAnObject", "[1, 2, 3]", "not a Tiled map", 0},
        {"ShortLayer", MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {TileLayer("Short", {A, A, A}), good}),
         "layer \"Short\" has 3 cells, the map 3 x 2", 1},
        {"Base64",
         MapText(3, 2, 32, {TilesetRef(1, "A.tsj")},
                 {R"({"name":"Packed","type":"tilelayer","encoding":"base64","data":"AQAAAA=="})", good}),
         "layer \"Packed\" has base64 data; only CSV layer data is read", 1},
        {"Zlib",
         MapText(
             3, 2, 32, {TilesetRef(1, "A.tsj")},
             {R"({"name":"Packed","type":"tilelayer","encoding":"base64","compression":"zlib","data":"eJw="})", good}),
         "layer \"Packed\" has base64 zlib-compressed data", 1},
        {"UnknownTileset", MapText(3, 2, 32, {TilesetRef(1, "A.tsj"), TilesetRef(20, "../Tilesets/Nope.tsj")}, {good}),
         "tileset \"Nope\" not found", 1},
        {"TilesetOutside", MapText(3, 2, 32, {TilesetRef(1, "A.tsj"), TilesetRef(20, "../Tilesets/")}, {good}),
         "tileset source \"../Tilesets/\" is not a tileset file name", 1},
        {"NotCells",
         MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {R"({"name":"Odd","type":"tilelayer","data":[1,"x",1,{},1,1]})"}),
         "layer \"Odd\": 2 cells are not tile ids, read as empty", 1},
        // Sizes out of range (at most 4096 cells a side, cells of 1 to 4096 units): the map does not load.
        {"NegativeSize",
         "{\"width\":-4,\"height\":2,\"tilewidth\":32,\"tileheight\":32,\"layers\":[" + TileLayer("Bad", {}) + "]}",
         "\"width\" is -4, not a whole number of cells from 1 to 4096; the map is not loaded", 0},
        {"HugeTile",
         Resized(MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {good}), "\"tilewidth\":32", "\"tilewidth\":2147483647"),
         "\"tilewidth\" is 2147483647, not a whole number of units from 1 to 4096; the map is not loaded", 0},
        {"BillionTile",
         Resized(MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {good}), "\"tileheight\":32", "\"tileheight\":1000000000"),
         "\"tileheight\" is 1000000000, not a whole number of units", 0},
        {"ZeroTile",
         Resized(MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {good}), "\"tileheight\":32", "\"tileheight\":0"),
         "\"tileheight\" is 0, not a whole number of units", 0},
        {"WideMap", Resized(MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {good}), "\"width\":3", "\"width\":4097"),
         "\"width\" is 4097, not a whole number of cells from 1 to 4096", 0},
        {"NoHeight", Resized(MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {good}), "\"height\":2,", ""),
         "\"height\" is missing", 0},
        {"ForegroundObjects",
         MapText(3, 2, 32, {TilesetRef(1, "nav_mesh.tsj")},
                 {R"({"name":"Foreground","type":"objectgroup","objects":[]})", good}),
         "layer \"Foreground\" is not a tile layer with CSV data; skipped", 1},
        {"MaskFirst",
         MapText(3, 2, 32, {TilesetRef(1, "nav_mesh.tsj")},
                 {TileLayer("lightMask", {2, 0, 0, 0, 0, 0}), TileLayer("LightColliders", {2, 2, 0, 0, 0, 0})}),
         "layer \"lightMask\" comes before any \"LightColliders\" layer; skipped", 2},
        {"PropsWithoutGame",
         MapText(3, 2, 32, {TilesetRef(1, "A.tsj")}, {TileLayer("Props", {A, 0, 0, 0, 0, 0}), good}),
         "layer \"Props\" not spawned: no main-game layer", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TilemapWorld world;
        if (!c.text.empty())
            world.WriteMap(c.name, c.text);
        Tilemap& map = world.ReadMap(c.name);
        const std::vector<std::string> lines = world.Lines();
        ASSERT_EQ(lines.size(), 1u) << world.output;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        if (!c.text.empty()) {
            EXPECT_NE(lines[0].find(std::string(c.name) + ".tmj"), std::string::npos) << lines[0];
        }
        EXPECT_EQ(map.LayerData().size(), c.storedLayers);
        // A lone light mask touches no polymap; the colliders after it still build one.
        if (std::string(c.name) == "MaskFirst") {
            EXPECT_NE(world.navigation.GetPolymap(), nullptr);
        }
        map.Draw();
    }
}

// A map name from content is a plain name: nothing outside the maps folder is read.
TEST(TilemapRead, MapNameMustBePlain) {
    for (const char* name : {"../Objects/Player", "/etc/passwd", "sub\\\\Level", ""}) {
        SCOPED_TRACE(name);
        TilemapWorld world;
        Tilemap& map = world.Read(std::string("{\"name\":\"") + name + "\"}");
        EXPECT_TRUE(map.getFilePath().empty());
        EXPECT_TRUE(map.Layers().empty());
        EXPECT_GE(world.Lines().size(), 1u);
        EXPECT_EQ(world.output.find("Unable to open"), std::string::npos) << world.output;
    }
}

// Empty cells: 0, ids below every tileset, ids of the light tilesets (whose stems "lightmapTiles"
// and "lightmapTiles." are both left out). Only the plain tile and the flipped one are drawn, the
// flipped one mirrored; the layer keeps the flip bits.
TEST(TilemapRead, EmptyCellsAndLightTilesetsDrawNothing) {
    TilemapWorld world;
    world.dir.Write("Data/Tilesets/lightmapTiles..tsj", TilesetText(2, 1, 32, 32, "Sheet"));
    const long long flipped = 0x80000000LL | 5; // the first tile of A, mirrored
    world.WriteMap("Cells", MapText(3, 2, 32,
                                    {TilesetRef(5, "A.tsj"), TilesetRef(20, "../Tilesets/lightmapTiles.tsj"),
                                     TilesetRef(30, "lightmapTiles..tsj")},
                                    {TileLayer("Walls", {0, 3, flipped, 5, 20, 31})}));
    Tilemap& map = world.ReadMap("Cells");
    EXPECT_TRUE(world.output.empty()) << world.output;
    ASSERT_EQ(map.Tilesets().size(), 1u);
    EXPECT_EQ(map.Tilesets().count("A"), 1u);
    ASSERT_EQ(map.Instances().at("A").at(1).size(), 2u);
    EXPECT_EQ(Translation(map.Instances().at("A").at(1)[0]), glm::vec2(32.0f, 48.0f));
    EXPECT_EQ(map.Instances().at("A").at(1)[0].transform[0][0], -32.0f);
    EXPECT_EQ(Translation(map.Instances().at("A").at(1)[1]), glm::vec2(-32.0f, 16.0f));
    EXPECT_EQ(map.Instances().at("A").at(1)[1].transform[0][0], 32.0f);
    EXPECT_EQ(map.LayerData().at(1)[2], static_cast<std::int32_t>(flipped));
}

// Where a tile lands and which frame of its sheet it shows.
TEST(TilemapInstances, PositionAndTextureOffset) {
    struct Case {
        const char* what;
        glm::ivec2 cell, map, cellSize, tileSize;
        int local, columns, rows;
        bool made;
        glm::vec2 translation, offset;
    };
    const std::vector<Case> cases = {
        {"top-left of a 10 x 10 map", {0, 0}, {10, 10}, {32, 32}, {32, 32}, 0, 4, 3, true, {-144, 176}, {0, 1}},
        {"a tall tile on that cell", {0, 0}, {10, 10}, {32, 32}, {32, 64}, 0, 4, 3, true, {-144, 192}, {0, 1}},
        {"bottom-right", {9, 9}, {10, 10}, {32, 32}, {32, 32}, 0, 4, 3, true, {144, -112}, {0, 1}},
        {"tile 5 of a 4 x 3 sheet",
         {0, 0},
         {10, 10},
         {32, 32},
         {32, 32},
         5,
         4,
         3,
         true,
         {-144, 176},
         {0.25f, 1.3333334f}},
        {"a sheet without columns", {0, 0}, {10, 10}, {32, 32}, {32, 32}, 5, 0, 3, false, {}, {}},
        {"a sheet without rows", {0, 0}, {10, 10}, {32, 32}, {32, 32}, 5, 4, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VBO::Instance instance{};
        ASSERT_EQ(Tilemap::MakeInstance(c.cell, c.map, c.cellSize, c.tileSize, c.local, c.columns, c.rows, instance),
                  c.made);
        if (!c.made)
            continue;
        EXPECT_EQ(Translation(instance), c.translation);
        EXPECT_FLOAT_EQ(instance.transform[0][0], float(c.tileSize.x));
        EXPECT_FLOAT_EQ(instance.transform[1][1], float(c.tileSize.y));
        EXPECT_FLOAT_EQ(instance.data[0], c.offset.x);
        EXPECT_FLOAT_EQ(instance.data[1], c.offset.y);
    }
}

// The whole wiring on one tile: read, instance, queued draw. A 32 x 32 tile at column 0, row 0 of a
// 10 x 10 map is drawn centred on (-144, 144); a 32 x 64 tile there on (-144, 160).
TEST(TilemapDraw, QueuedTileCentres) {
    TilemapWorld world;
    QWGfx& gfx = world.engine.Add<QWGfx>();
    std::vector<long long> cells = Cells(100);
    cells[0] = A + 5;
    std::vector<long long> tall = Cells(100);
    tall[0] = 40;
    world.WriteMap("Ten", MapText(10, 10, 32, {TilesetRef(A, "A.tsj"), TilesetRef(40, "Tall.tsj")},
                                  {TileLayer("Walls", cells), TileLayer("Tall", tall)}));
    Tilemap& map = world.ReadMap("Ten");
    gfx.BeginRender();
    map.Draw();
    ASSERT_EQ(gfx.SceneQueue().size(), 2u);
    const RenderData& wall = gfx.SceneQueue().begin()[0].second;
    const RenderData& high = gfx.SceneQueue().begin()[1].second;
    const VBO::Instance& wallTile = map.Instances().at("A").at(1)[0];
    const VBO::Instance& highTile = map.Instances().at("Tall").at(2)[0];
    EXPECT_EQ(glm::vec2(wall.model * wallTile.transform * glm::vec4(0, 0, 0, 1)), glm::vec2(-144, 144));
    EXPECT_EQ(glm::vec2(high.model * highTile.transform * glm::vec4(0, 0, 0, 1)), glm::vec2(-144, 160));
    EXPECT_FLOAT_EQ(wallTile.data[0], 0.25f);
    EXPECT_FLOAT_EQ(wallTile.data[1], 1.3333334f);
    EXPECT_EQ(wall.mesh, &map.Meshes().at("A").at(1));
    EXPECT_EQ(wall.spriteSource, map.Tilesets().at("A")->GetSpriteSource());
    EXPECT_EQ(wall.frame, 0);
    EXPECT_EQ(wall.tint, glm::vec4(0.0f));
    EXPECT_TRUE(wall.lit);
    EXPECT_FALSE(wall.isUI);
    EXPECT_TRUE(wall.shader.empty());
}

// Layers in ascending number, tilesets in name order within a layer; a background tileset draws
// with draw order 1, a transparent one in the transparent queue; "navigation" and "lightMask"
// layers are never drawn, wherever they stand.
TEST(TilemapDraw, OrderQueuesAndSkippedLayers) {
    TilemapWorld world;
    QWGfx& gfx = world.engine.Add<QWGfx>();
    const int back = 30, glass = 50;
    world.WriteMap("Order",
                   MapText(3, 2, 32,
                           {TilesetRef(B, "B.tsj"), TilesetRef(A, "A.tsj"), TilesetRef(back, "Back.tsj"),
                            TilesetRef(glass, "Glass.tsj")},
                           {TileLayer("navigation", {A, B, 0, 0, 0, 0}), TileLayer("One", {B, A, back, 0, 0, 0}),
                            TileLayer("lightMask", {A, B, 0, 0, 0, 0}), TileLayer("Two", {A, B, glass, 0, 0, 0})}));
    Tilemap& map = world.ReadMap("Order");
    EXPECT_TRUE(world.output.empty()) << world.output;
    gfx.BeginRender();
    map.Draw();
    std::vector<std::pair<const Mesh*, int>> drawn;
    for (const RenderQueue::Entry& entry : gfx.SceneQueue())
        drawn.emplace_back(entry.second.mesh, int(entry.second.drawOrder));
    const auto& meshes = map.Meshes();
    const std::vector<std::pair<const Mesh*, int>> expected = {{&meshes.at("A").at(2), 0},
                                                               {&meshes.at("B").at(2), 0},
                                                               {&meshes.at("Back").at(2), 1},
                                                               {&meshes.at("A").at(4), 0},
                                                               {&meshes.at("B").at(4), 0}};
    EXPECT_EQ(drawn, expected);
    ASSERT_EQ(gfx.TransparentQueue().size(), 1u);
    EXPECT_EQ(gfx.TransparentQueue().begin()->second.mesh, &meshes.at("Glass").at(4));
    EXPECT_EQ(meshes.at("A").count(1), 0u);
    EXPECT_EQ(meshes.at("A").count(3), 0u);

    // A copy (an entity's map copied from its archetype's) draws its own meshes.
    Tilemap copy(map);
    gfx.BeginRender();
    copy.Draw();
    ASSERT_EQ(gfx.SceneQueue().size(), 5u);
    EXPECT_EQ(gfx.SceneQueue().begin()->second.mesh, &copy.Meshes().at("A").at(2));
}

// The light location of every tile draw is the player of the first main-game layer; without one, or
// with one that has no Transform, it is the origin.
TEST(TilemapDraw, LightLocationFollowsThePlayer) {
    TilemapWorld world;
    QWGfx& gfx = world.engine.Add<QWGfx>();
    world.engine.Add<QWComponentFactory>().Init();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    auto* menu = new Scene();
    auto* field = new Scene();
    field->mMainGame = true;
    scenes.AddScene(menu);
    scenes.AddScene(field);
    world.WriteMap("Lit", MapText(3, 2, 32, {TilesetRef(A, "A.tsj")}, {TileLayer("Walls", {A, A, 0, 0, 0, 0})}));
    Tilemap& map = world.ReadMap("Lit");
    auto light = [&] {
        gfx.BeginRender();
        map.Draw();
        EXPECT_EQ(gfx.SceneQueue().size(), 1u);
        const glm::mat4& location = gfx.SceneQueue().begin()->second.lightLocation;
        return glm::vec2(location[3][0], location[3][1]);
    };
    EXPECT_EQ(light(), glm::vec2(0.0f));

    // A player in a layer that is not the main game's does not count.
    ECS& menuStore = *menu->GetECS();
    const unsigned decoy = menuStore.EManager().Create();
    menuStore.EManager().Add(decoy, "Player", Transform::TypeName());
    menuStore.AddComponent<Transform>(decoy).Translation() = vector2D(500.0f, 500.0f);
    ECS& store = *field->GetECS();
    const unsigned player = store.EManager().Create();
    store.EManager().Add(player, "Player", Transform::TypeName());
    store.AddComponent<Transform>(player).Translation() = vector2D(40.0f, -30.0f);
    glm::vec2 seen(0.0f);
    for (int frame = 0; frame < 40 && seen == glm::vec2(0.0f); ++frame)
        seen = light();
    EXPECT_EQ(seen, glm::vec2(40.0f, -30.0f));
    store.GetComponent<Transform>(player).Translation() = vector2D(64.0f, 8.0f);
    EXPECT_EQ(light(), glm::vec2(64.0f, 8.0f));

    store.RemoveComponentFrommanager(player, Transform::TypeName());
    EXPECT_EQ(light(), glm::vec2(0.0f));
    store.DestroyEntity(player);
    EXPECT_EQ(light(), glm::vec2(0.0f));
    scenes.Shutdown();
}

// While editing (the clock frozen) the map is drawn around the editing view's camera, however far the
// player stands from it; in play around the player.
TEST(TilemapDraw, WhileEditingTheDrawDistanceFollowsTheViewsCamera) {
    TilemapWorld world;
    QWGfx& gfx = world.engine.Add<QWGfx>();
    world.engine.Add<QWComponentFactory>().Init();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
    auto* field = new Scene();
    field->mMainGame = true;
    scenes.AddScene(field);
    world.WriteMap("Far", MapText(3, 2, 32, {TilesetRef(A, "A.tsj")}, {TileLayer("Walls", {A, A, 0, 0, 0, 0})}));
    Tilemap& map = world.ReadMap("Far");
    ECS& store = *field->GetECS();
    const unsigned player = store.EManager().Create();
    store.EManager().Add(player, "Player", Transform::TypeName());
    store.AddComponent<Transform>(player).Translation() = vector2D(-78884.0f, 0.0f);
    Camera view(glm::vec2(-700.0f, 120.0f), 0.0f, glm::vec2(1.0f));
    cameras.AddCamera("editor", &view);
    Camera game(glm::vec2(-78800.0f, 40.0f), 0.0f, glm::vec2(1.0f));
    cameras.AddCamera("default", &game);

    struct Case {
        bool editing;
        glm::vec2 centre;
    };
    for (const Case& c : {Case{true, glm::vec2(-700.0f, 120.0f)}, Case{false, glm::vec2(-78884.0f, 0.0f)},
                          Case{true, glm::vec2(-700.0f, 120.0f)}}) {
        SCOPED_TRACE(c.editing ? "editing" : "playing");
        if (c.editing)
            Time::Freeze();
        else
            Time::Unfreeze();
        cameras.Update();
        glm::vec2 seen(0.0f);
        for (int frame = 0; frame < 40 && seen != c.centre; ++frame) {
            gfx.BeginRender();
            map.Draw();
            ASSERT_EQ(gfx.SceneQueue().size(), 1u);
            const glm::mat4& location = gfx.SceneQueue().begin()->second.lightLocation;
            seen = glm::vec2(location[3][0], location[3][1]);
        }
        EXPECT_EQ(seen, c.centre);
    }
    cameras.RemoveCamera(&view);
    cameras.RemoveCamera(&game);
    scenes.Shutdown();
}

// A map that names its light colliders twice builds the polymap twice; the first one is freed, not
// left behind (the leak check of the sanitizer build sees it), and the navigation module holds the
// second. A map writes its type, the map it names and its draw distance into layer files.
TEST(TilemapRead, ASecondPolymapReplacesTheFirstAndWriteNamesTheMap) {
    TilemapWorld world;
    std::vector<long long> block = Cells(20);
    block[6] = block[7] = 2;
    world.WriteMap("Twice", MapText(5, 4, 32, {TilesetRef(1, "nav_mesh.tsj")},
                                    {TileLayer("LightColliders", block), TileLayer("LightColliders", Cells(20))}));
    world.ReadMap("Twice");
    EXPECT_TRUE(world.output.empty()) << world.output;
    ASSERT_NE(world.navigation.GetPolymap(), nullptr);
    // Both entries fetch the first layer of that name: the block casts shadows.
    EXPECT_EQ(world.navigation.GetPolymap()->Width(), 5);
    EXPECT_FALSE(world.navigation.GetPolymap()->Edges().empty());
    Tilemap& map = world.ReadMap("Twice");

    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    map.Write(writer);
    rapidjson::Document written;
    written.Parse(text.GetString());
    ASSERT_TRUE(written.IsObject()) << text.GetString();
    EXPECT_EQ(written.MemberCount(), 3u);
    EXPECT_EQ(JsonHelper::GetString(written, "type"), "Tilemap");
    EXPECT_EQ(JsonHelper::GetString(written, "name"), "Twice");
    EXPECT_EQ(JsonHelper::GetFloat(written, "DrawDistance", -1.0f), map.DrawDistance());
}

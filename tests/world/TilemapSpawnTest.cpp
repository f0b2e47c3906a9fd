#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SpawnFixture.h"
#include "game/level/BehaviourCheckpoint.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"
#include "world/Tilemap.h"

using namespace spawntest;

namespace {

bool Near(vector2D a, vector2D b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

} // namespace

// A "Props" tile spawns its archetype on the tile's collision box: centred on it in world units (map
// centre at the origin, y up) and sized to it, the collider too. As in Tiled, every tile stands on
// its cell's bottom, whatever its height, and its box's y is measured down from the tile's top.
TEST_F(SpawnWorld, PropsStandOnTheirTileBoxInWorldUnits) {
    const char* crate = R"({"components": [{"type": "Transform", "ScaleX": 50, "ScaleY": 50},
        {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 50, "Height": 50, "Active": true}]})";
    extraObjects = {{"CrateA", crate}, {"CrateB", crate}, {"CrateC", crate}, {"CrateD", crate}};
    Tileset("Square", TilesetText(2, 32, 32,
                                  {{0, "PropType", "CrateA", 0.0f, 0.0f, 32.0f, 16.0f},
                                   {1, "PropType", "CrateB", 0.0f, 0.0f, 32.0f, 16.0f}}));
    Tileset("Tall", TilesetText(1, 32, 64, {{0, "PropType", "CrateC", 0.0f, 8.0f, 32.0f, 16.0f}}));
    Tileset("Low", TilesetText(1, 32, 16, {{0, "PropType", "CrateD", 0.0f, 4.0f, 32.0f, 8.0f}}));
    struct Case {
        const char* type;
        int cell;
        int gid;
        vector2D at;
        vector2D size;
    };
    const Case kCases[] = {
        {"CrateA", 0, 1, {-144.0f, 152.0f}, {32.0f, 16.0f}}, // top-left cell of a 10 x 10 map of 32
        {"CrateB", 12, 2, {-80.0f, 120.0f}, {32.0f, 16.0f}}, // column 2, row 1
        {"CrateC", 5, 3, {16.0f, 176.0f}, {32.0f, 16.0f}},   // a tall tile: its top 64 above the cell's bottom
        {"CrateD", 7, 4, {80.0f, 136.0f}, {32.0f, 8.0f}},    // a half-height tile: its top 16 above it
    };
    std::vector<int> cells(100, 0);
    for (const Case& c : kCases)
        cells[size_t(c.cell)] = c.gid;
    Load(MapText(10, 10, 32, {{1, "Square"}, {3, "Tall"}, {4, "Low"}}, {CellLayer("Props", cells)}));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.type);
        const std::vector<unsigned> ids = AllNamed(c.type);
        ASSERT_EQ(ids.size(), 1u) << output;
        EXPECT_TRUE(Near(At(ids[0]), c.at)) << At(ids[0]).x << ", " << At(ids[0]).y;
        EXPECT_TRUE(Near(Size(ids[0]), c.size));
        EXPECT_TRUE(Near(ecs->GetComponent<Collider>(ids[0]).Scale(), c.size));
    }
    // The "Props" layer is neither stored nor drawn.
    const Tilemap& map = ecs->GetComponent<Tilemap>(scenetest::Named(*field, "Map"));
    EXPECT_TRUE(map.LayerData().empty());
}

// Checkpoints on the map are numbered 0, 1, 2 in cell order, whatever lies between them. They are
// built (and so initialised) while the map is read and initialised again with the layer: they are
// registered once and listen to their volume once.
TEST_F(SpawnWorld, CheckpointsAreNumberedInCellOrderAndSubscribedOnce) {
    Tileset("Things", TilesetText(2, 32, 32,
                                  {{0, "PropType", "Crate", 0.0f, 0.0f, 32.0f, 32.0f},
                                   {1, "PropType", "Checkpoint", 0.0f, 0.0f, 32.0f, 32.0f}}));
    std::vector<int> cells(100, 0);
    cells[0] = 1;
    cells[7] = 2; // (7, 0)
    cells[9] = 1;
    cells[13] = 2; // (3, 1)
    cells[15] = 1;
    cells[40] = 2; // (0, 4)
    Load(MapText(10, 10, 32, {{1, "Things"}}, {CellLayer("Props", cells)}));

    const auto& table = checkpoints.Checkpoints();
    ASSERT_EQ(table.size(), 3u) << output;
    const vector2D expected[] = {{80.0f, 144.0f}, {-48.0f, 112.0f}, {-144.0f, 16.0f}};
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const unsigned entity = table.at(id).entity;
        EXPECT_EQ(ecs->EManager().GetNameByID(entity), "Checkpoint");
        EXPECT_TRUE(Near(At(entity), expected[id])) << At(entity).x << ", " << At(entity).y;
        EXPECT_TRUE(Near(Size(entity), {32.0f, 32.0f}));
        BehaviourCheckpoint& behaviour = ecs->GetComponent<BehaviourCheckpoint>(entity);
        EXPECT_EQ(behaviour.CheckpointID(), id);
        // One subscription: a single unsubscribe leaves the volume without a listener.
        Action<Collider*>& contacts = ecs->GetComponent<ColliderInteractive>(entity).CollisionEvent();
        EXPECT_TRUE(contacts.HasActions());
        behaviour.Shutdown();
        EXPECT_FALSE(contacts.HasActions());
    }
    EXPECT_EQ(AllNamed("Crate").size(), 3u);
}

// Archetype names come from the tileset: a name that is no plain name, or that names no object file,
// gives the one line and spawns nothing; an archetype without a Transform gives the same line and its
// entity stays. "Entities" tiles say "object" instead of "prop".
TEST_F(SpawnWorld, UnknownOrUnsafeArchetypeNamesGiveOneLineAndAreSkipped) {
    Tileset("Things", TilesetText(4, 32, 32,
                                  {{0, "PropType", "Ghost", 0.0f, 0.0f, 32.0f, 32.0f},
                                   {1, "PropType", "../Objects/Crate", 0.0f, 0.0f, 32.0f, 32.0f},
                                   {2, "PropType", "Bare", 0.0f, 0.0f, 32.0f, 32.0f},
                                   {3, "PropType", "Crate", 0.0f, 0.0f, 32.0f, 32.0f}}));
    Tileset("Beings", TilesetText(2, 32, 32,
                                  {{0, "EntityType", "Phantom", 0.0f, 0.0f, 32.0f, 32.0f},
                                   {1, "EntityType", "Hero", 4.0f, 0.0f, 24.0f, 32.0f}}));
    std::vector<int> props(100, 0), entities(100, 0);
    props[0] = 1;
    props[1] = 2;
    props[2] = 3;
    props[3] = 4;
    entities[10] = 5;
    entities[11] = 6;
    Load(MapText(10, 10, 32, {{1, "Things"}, {5, "Beings"}},
                 {CellLayer("Props", props), CellLayer("Entities", entities)}));

    EXPECT_EQ(LinesWith("Tried to spawn"),
              (std::vector<std::string>{R"(Tried to spawn prop "Ghost" but no valid object file exists)",
                                        R"(Tried to spawn prop "../Objects/Crate" but no valid object file exists)",
                                        R"(Tried to spawn prop "Bare" but no valid object file exists)",
                                        R"(Tried to spawn object "Phantom" but no valid object file exists)"}));
    EXPECT_TRUE(LinesWith("Archetype name rejected").empty());
    EXPECT_TRUE(AllNamed("Ghost").empty());
    EXPECT_TRUE(AllNamed("../Objects/Crate").empty());
    EXPECT_TRUE(AllNamed("Phantom").empty());
    EXPECT_EQ(AllNamed("Bare").size(), 1u);
    ASSERT_EQ(AllNamed("Crate").size(), 1u);
    // An "Entities" tile places its archetype at the box centre and keeps the archetype's size.
    const std::vector<unsigned> heroes = AllNamed("Hero");
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_TRUE(Near(At(heroes[0]), {-112.0f, 112.0f})) << At(heroes[0]).x << ", " << At(heroes[0]).y;
    EXPECT_TRUE(Near(Size(heroes[0]), {128.0f, 128.0f}));
}

// A tileset that claims a tile height of 0 loads empty (one line): its tiles spawn nothing, and the
// map's reading goes on.
TEST_F(SpawnWorld, ATilesetWithoutTileHeightSpawnsNothing) {
    Tileset("Flat", TilesetText(1, 32, 0, {{0, "PropType", "Crate", 0.0f, 0.0f, 32.0f, 32.0f}}));
    Tileset("Things", TilesetText(1, 32, 32, {{0, "PropType", "Crate", 0.0f, 0.0f, 32.0f, 32.0f}}));
    std::vector<int> cells(100, 0);
    cells[0] = 1;
    cells[1] = 2;
    Load(MapText(10, 10, 32, {{1, "Flat"}, {2, "Things"}}, {CellLayer("Props", cells)}));
    EXPECT_EQ(LinesWith("\"tileheight\" must be a positive integer").size(), 1u) << output;
    const std::vector<unsigned> crates = AllNamed("Crate");
    ASSERT_EQ(crates.size(), 1u);
    EXPECT_TRUE(Near(At(crates[0]), {-112.0f, 144.0f}));
}

// Camera triggers take the object's rectangle; objects lacking a member are skipped but still count
// for the names of later ones, and a member of the wrong type gives one line.
TEST_F(SpawnWorld, CameraTriggersAreNamedByTheirPlaceInTheLayer) {
    extraObjects = {{"CameraTrigger", R"({"components": [{"type": "Transform"}, {"type": "Tag", "Tag": "CameraTrigger"},
        {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "Active": true}]})"}};
    Load(MapText(
        10, 10, 32, {},
        {ObjectLayer("CameraTrigger", {Rect(32, 64, 64, 32), R"({"x": 0, "y": 0, "width": 10})", Rect(160, 0, 32, 320),
                                       R"({"x": "12", "y": 0, "width": 1, "height": 1})"})}));
    EXPECT_TRUE(AllNamed("CameraTrigger1").empty());
    EXPECT_TRUE(AllNamed("CameraTrigger3").empty());
    ASSERT_EQ(AllNamed("CameraTrigger0").size(), 1u) << output;
    ASSERT_EQ(AllNamed("CameraTrigger2").size(), 1u);
    const unsigned first = AllNamed("CameraTrigger0")[0];
    const unsigned third = AllNamed("CameraTrigger2")[0];
    EXPECT_TRUE(Near(At(first), {-96.0f, 80.0f}));
    EXPECT_TRUE(Near(ecs->GetComponent<Collider>(first).Scale(), {64.0f, 32.0f}));
    EXPECT_TRUE(Near(At(third), {16.0f, 0.0f}));
    EXPECT_TRUE(Near(ecs->GetComponent<Collider>(third).Scale(), {32.0f, 320.0f}));
    EXPECT_EQ(LinesWith("\"x\" is not a number").size(), 1u);
}

// The two single-object readers: lights "Light0", "Light1", … from the archetype "Siren", initialised
// at once; the exit door, made active, drawn 256 wide and with its collider sized to the object.
TEST_F(SpawnWorld, LightAndExitDoorReadersPlaceOneObjectEach) {
    extraObjects = {
        {"Siren", R"({"components": [{"type": "Transform"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "Active": true},
            {"type": "BehaviourExitDoor"}]})"},
        {"ExitDoor",
         R"({"components": [{"type": "Transform", "ScaleX": 10, "ScaleY": 10}, {"type": "Tag", "Tag": "ExitDoor"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 1, "Height": 1, "OffsetX": 5, "OffsetY": 7, "Active": true},
            {"type": "BehaviourExitDoor"}]})"}};
    Load(MapText(10, 10, 32, {}, {}));
    Tilemap& map = ecs->GetComponent<Tilemap>(scenetest::Named(*field, "Map"));
    rapidjson::Document objects;
    objects.Parse(("[" + Rect(0, 0, 64, 64) + "," + Rect(64, 32, 32, 64) + "," + R"({"x": 1, "y": 1})" + "]").c_str());
    map.ReadCollision(objects[0], field->GetArchetypeECS(), ecs);
    map.ReadCollision(objects[2], field->GetArchetypeECS(), ecs);
    map.ReadCollision(objects[1], field->GetArchetypeECS(), ecs);
    ASSERT_EQ(AllNamed("Light0").size(), 1u);
    ASSERT_EQ(AllNamed("Light1").size(), 1u);
    EXPECT_TRUE(AllNamed("Light2").empty());
    const unsigned second = AllNamed("Light1")[0];
    EXPECT_TRUE(Near(At(second), {-80.0f, 96.0f}));
    EXPECT_TRUE(Near(Size(second), {32.0f, 64.0f}));
    // Initialised at once: the behaviour already listens to its collider.
    EXPECT_TRUE(ecs->GetComponent<Collider>(second).CollisionEvent().HasActions());

    map.ReadExitDoor(objects[1], field->GetArchetypeECS(), ecs);
    const std::vector<unsigned> doors = AllNamed("ExitDoor");
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_TRUE(Near(At(doors[0]), {-80.0f, 96.0f}));
    EXPECT_TRUE(Near(Size(doors[0]), {256.0f, 256.0f}));
    Collider& volume = ecs->GetComponent<Collider>(doors[0]);
    EXPECT_TRUE(Near(volume.Scale(), {32.0f, 64.0f}));
    EXPECT_TRUE(Near(volume.Offset(), {0.0f, 0.0f}));
    EXPECT_TRUE(ecs->EntityIsActive(doors[0]));
}

#include <gtest/gtest.h>

#include "game/boss/BehaviourBoss.h"
#include "world/CollisionPass.h"
#include "world/MapCollisionFixture.h"

using collisiontest::MapWorld;

namespace {

// 128-unit cells: open air flagged as floor, and an obstacle of tile type 3.
Tileset& FloorTileset() {
    static const char* kText = R"({"image":"NavTiles.png","imagewidth":256,"imageheight":128,
        "tilewidth":128,"tileheight":128,"tilecount":2,"tiles":[
        {"id":0,"properties":[{"name":"isFloor","value":true}]},
        {"id":1,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":3}]}]})";
    static Tileset tileset;
    static Tileset& read = navtest::ReadTileset(tileset, kText);
    return read;
}

// The boss's body against one cell of a small map, resolved by one collision pass of the store: it
// answers only contacts on floor cells (flagged "isFloor", or of tile type 2), lands without sinking
// and is not turned by walls. Map characters: '2' obstacle of tile type 2, '#' obstacle of type 3,
// 'f' open air flagged "isFloor" (the cell a body stands in above the ground).
struct Case {
    const char* name;
    std::vector<std::string> rows;
    glm::ivec2 cell;  // the cell the body is placed against
    glm::vec2 offset; // body centre minus that cell's centre
    glm::vec2 velocity;
    glm::vec2 moved; // how far the response moved the body
    glm::vec2 velocityAfter;
    Physics::VerticalDisplacement stateAfter;
};

const Case kCases[] = {
    {"landing from a floor cell",
     {"   ", "fff", "###"},
     {1, 2},
     {0, 77},
     {10, -50},
     {0, 3},
     {10, 0},
     Physics::Grounded},
    {"a type 2 wall on the right stops without turning",
     {"   ", " 2 ", "   "},
     {1, 1},
     {-77, 0},
     {40, 0},
     {-3, 0},
     {40, 0},
     Physics::Unset},
    {"a type 2 wall on the left", {"   ", " 2 ", "   "}, {1, 1}, {77, 0}, {-40, 0}, {3, 0}, {-40, 0}, Physics::Unset},
    {"not a floor cell: no response",
     {"   ", "   ", "###"},
     {1, 2},
     {0, 77},
     {10, -50},
     {0, 0},
     {10, -50},
     Physics::Unset},
};

} // namespace

TEST(BossPlatform, AnswersFloorCellsOnlyAndIsNotTurnedByWalls) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        MapWorld world(c.rows);
        if (c.rows[1].find('f') != std::string::npos) {
            std::vector<int> data;
            for (const std::string& row : c.rows)
                for (char cell : row)
                    data.push_back(cell == 'f' ? 1 : cell == '#' ? 2 : 0);
            world.navigation.TileSet() = &FloorTileset();
            world.navigation.SetMapData(data);
            world.navigation.Init();
        }
        const glm::vec2 start = world.Centre(c.cell.x, c.cell.y) + c.offset;
        const unsigned id = world.ecs.EManager().Create();
        world.Add<Transform>(id).Translation() = vector2D(start.x, start.y);
        Physics& physics = world.Add<Physics>(id);
        physics.HasGravity() = false;
        physics.OldTranslation() = vector2D(start.x, start.y);
        physics.Velocity() = vector2D(c.velocity.x, c.velocity.y);
        world.Add<Tag>(id).SetTag("Enemy");
        auto& feet = world.Add<ColliderPlatforming>(id);
        feet.RidgidbodyType() = static_cast<RidgidBody>(1);
        feet.Type() = ColliderType::Square;
        feet.SetCollisionscale(vector2D(32.0f, 32.0f));
        world.Add<BehaviourBoss>(id);
        world.ecs.Init();

        CheckCollisions(world.ecs);

        const glm::vec2 moved = world.Position(id) - start;
        EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
        EXPECT_EQ(physics.Velocity(), vector2D(c.velocityAfter.x, c.velocityAfter.y));
        EXPECT_EQ(physics.GetVerticalDispalcement(), c.stateAfter);
    }
}

// A boss taller than a cell meets the ground with its bottom while its top-left corner stands cells
// higher, in the air: the floor tile it touches lands it, so that it does not sink into the ground.
TEST(BossPlatform, ATallBossLandsOnTheFloorTileItTouches) {
    static const char* kText = R"({"image":"NavTiles.png","imagewidth":128,"imageheight":128,
        "tilewidth":128,"tileheight":128,"tilecount":1,"tiles":[
        {"id":0,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":3},
                              {"name":"isFloor","value":true}]}]})";
    static Tileset tileset;
    static Tileset& ground = navtest::ReadTileset(tileset, kText);
    MapWorld world({"   ", "   ", "###"});
    world.navigation.TileSet() = &ground;
    world.navigation.SetMapData({0, 0, 0, 0, 0, 0, 1, 1, 1});
    world.navigation.Init();
    // 160 units tall, its bottom 3 units into the ground row.
    const glm::vec2 start = world.Centre(1, 2) + glm::vec2(0.0f, 141.0f);
    const unsigned id = world.ecs.EManager().Create();
    world.Add<Transform>(id).Translation() = vector2D(start.x, start.y);
    Physics& physics = world.Add<Physics>(id);
    physics.HasGravity() = false;
    physics.OldTranslation() = vector2D(start.x, start.y);
    physics.Velocity() = vector2D(0.0f, -50.0f);
    world.Add<Tag>(id).SetTag("Enemy");
    auto& body = world.Add<ColliderPlatforming>(id);
    body.RidgidbodyType() = static_cast<RidgidBody>(1);
    body.Type() = ColliderType::Square;
    body.SetCollisionscale(vector2D(32.0f, 160.0f));
    world.Add<BehaviourBoss>(id);
    world.ecs.Init();

    CheckCollisions(world.ecs);

    EXPECT_FALSE(body.TilePosition().isFloor);
    EXPECT_NEAR(world.Position(id).y - start.y, 3.0f, 1e-3f);
    EXPECT_EQ(physics.Velocity().y, 0.0f);
    EXPECT_EQ(physics.GetVerticalDispalcement(), Physics::Grounded);
}

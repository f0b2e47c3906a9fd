#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyWorld.h"
#include "game/QWLevelManager.h"
#include "world/ColliderPlatforming.h"
#include "world/CollisionPass.h"
#include "world/NavFixture.h"
#include "world/QWNavigationMesh.h"

using enemytest::EnemyWorld;

namespace {

// 64-unit cells. Map characters: '#' floor or wall (obstacle, tile type 3), '.' open air, 'e' open
// air flagged as a platform edge, ' ' no cell.
Tileset& EdgeTileset() {
    static const char* kText = R"({"image":"NavTiles.png","imagewidth":192,"imageheight":64,
        "tilewidth":64,"tileheight":64,"tilecount":3,"tiles":[
        {"id":0,"properties":[]},
        {"id":1,"properties":[{"name":"Obstacle","value":true},{"name":"TileType","value":3}]},
        {"id":2,"properties":[{"name":"Edge","value":true}]}]})";
    static Tileset tileset;
    static Tileset& read = navtest::ReadTileset(tileset, kText);
    return read;
}

int TileId(char c) { return c == '.' ? 1 : c == '#' ? 2 : c == 'e' ? 3 : 0; }

// An enemy world over a small level: the navigation module holds the map, the level module the
// gravity. Frames are the store's update and its collision pass.
class PlatformWorld : public EnemyWorld {
public:
    explicit PlatformWorld(const std::vector<std::string>& rows) {
        std::vector<int> data;
        for (const std::string& row : rows)
            for (char c : row)
                data.push_back(TileId(c));
        navigation.TileSet() = &EdgeTileset();
        navigation.MapWidth() = static_cast<int>(rows[0].size());
        navigation.MapHeight() = static_cast<int>(rows.size());
        navigation.SetMapData(data);
        navigation.Init();
    }
    ~PlatformWorld() {
        ecs.Shutdown();
        navigation.Shutdown();
    }

    // An enemy standing in cell (x, y), 48 x 48, sunk 2 units into the floor below, walking at vx.
    unsigned Walker(int x, int y, float vx) {
        const glm::vec2 centre = navigation.Grid().CellCentre(NavNode(x, y));
        const unsigned id = MakeEnemy(centre.x, centre.y - 10.0f);
        auto& feet = Add<ColliderPlatforming>(id);
        feet.RidgidbodyType() = static_cast<RidgidBody>(1);
        feet.Type() = ColliderType::Square;
        feet.SetCollisionscale(vector2D(48.0f, 48.0f));
        Get<Physics>(id).Velocity().x = vx;
        standY = centre.y - 10.0f;
        return id;
    }
    // One frame with the enemy pressed into the floor again.
    void Step(unsigned id) {
        Get<Transform>(id).Translation().y = standY;
        Frame(1.0f / 600.0f);
        CheckCollisions(ecs);
    }

    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    QWLevelManager& level = engine.Add<QWLevelManager>();
    float standY = 0.0f;
};

TEST(EnemyPlatform, AFloorContactUnderAnEdgeCellTurnsTheEnemyEveryFrame) {
    PlatformWorld world({"........", "...e....", "########"});
    const unsigned id = world.Walker(3, 1, 60.0f);
    world.ecs.Init();
    const float expected[] = {-60.0f, 60.0f, -60.0f};
    for (float vx : expected) {
        world.Step(id);
        EXPECT_FLOAT_EQ(world.Get<Physics>(id).Velocity().x, vx);
        EXPECT_EQ(world.Get<Physics>(id).GetVerticalDispalcement(), Physics::Grounded);
    }
}

TEST(EnemyPlatform, APlatformEndTurnsTheEnemyOnAlternateFrames) {
    // The open row above the floor ends at x = 2: only its right neighbour is a cell.
    PlatformWorld world({"        ", "  ......", "########"});
    const unsigned id = world.Walker(2, 1, -60.0f);
    world.ecs.Init();
    const float expected[] = {60.0f, 60.0f, -60.0f};
    for (float vx : expected) {
        world.Step(id);
        EXPECT_FLOAT_EQ(world.Get<Physics>(id).Velocity().x, vx);
    }
    // In the middle of the platform nothing turns it.
    const unsigned middle = world.Walker(5, 1, 60.0f);
    world.ecs.Init();
    world.Step(middle);
    world.Step(middle);
    EXPECT_FLOAT_EQ(world.Get<Physics>(middle).Velocity().x, 60.0f);
}

TEST(EnemyPlatform, WallsTurnTheEnemyAndPermissionsKeepItOnItsSide) {
    PlatformWorld world({"........", "......#.", "########"});
    // Walking right into the wall at x = 6.
    const unsigned walker = world.Walker(5, 1, 60.0f);
    world.Get<Transform>(walker).Translation().x += 12.0f;
    world.ecs.Init();
    world.Step(walker);
    EXPECT_FLOAT_EQ(world.Get<Physics>(walker).Velocity().x, -60.0f);
    const glm::vec2 wall = world.navigation.Grid().CellCentre(NavNode(6, 1));
    EXPECT_LE(world.Get<Transform>(walker).Translation().x, wall.x - 56.0f + 1e-3f);

    // May not move right: turned back on the floor.
    const unsigned kept = world.Walker(2, 1, 60.0f);
    world.ecs.Init();
    world.Enemy(kept).SetMovePermission(1, false);
    world.Step(kept);
    EXPECT_FLOAT_EQ(world.Get<Physics>(kept).Velocity().x, -60.0f);
    // Neither way: it keeps the direction it has.
    world.Enemy(kept).SetMovePermission(0, false);
    world.Step(kept);
    EXPECT_FLOAT_EQ(world.Get<Physics>(kept).Velocity().x, -60.0f);
}

TEST(EnemyPlatform, LineOfSightNeedsCloseRowsAndNoWallBetween) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int playerX, playerY;
        bool sees;
    };
    const Case cases[] = {
        {"open floor", {"........", "........", "########"}, 6, 1, true},
        {"a wall between", {"........", "....#...", "########"}, 6, 1, false},
        {"one row up", {"........", "........", "########"}, 6, 0, true},
        {"two rows up", {"........", "........", "........", "########"}, 6, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatformWorld world(c.rows);
        const unsigned enemy = world.Walker(1, static_cast<int>(c.rows.size()) - 2, 0.0f);
        world.MakeNamedPlayer();
        const glm::vec2 at = world.navigation.Grid().CellCentre(NavNode(c.playerX, c.playerY));
        world.Get<Transform>(world.player).Translation() = vector2D(at.x, at.y);
        world.Get<ColliderPlatforming>(world.player).SetCollisionscale(vector2D(48.0f, 48.0f));
        world.Get<ColliderPlatforming>(world.player).SetCollisionOffset(vector2D());
        world.ecs.Init();
        world.Frame(1.0f / 600.0f);
        EXPECT_EQ(world.Enemy(enemy).PlayerInLOS(), c.sees);
    }
}

} // namespace

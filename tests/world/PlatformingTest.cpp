#include <gtest/gtest.h>

#include "MapCollisionFixture.h"
#include "world/CollisionPass.h"

using collisiontest::CountingBehaviour;
using collisiontest::MapWorld;

namespace {

// One body placed against one cell of a small map, resolved by one collision pass of the store.
struct PlatformCase {
    const char* name;
    std::vector<std::string> rows;
    glm::ivec2 cell;  // the cell the body is placed against
    glm::vec2 offset; // body centre minus that cell's centre
    glm::vec2 size;   // collider size
    glm::vec2 velocity;
    Physics::VerticalDisplacement state;
    const char* tag;
    int events; // contacts raised to the behaviour
    int vertical;
    int horizontal;
    glm::vec2 moved; // how far the handler moved the body
    Physics::VerticalDisplacement stateAfter;
};

const std::vector<std::string> kFloor = {"   ", "   ", "###"};
const std::vector<std::string> kBlock = {"   ", " # ", "   "};

const PlatformCase kCases[] = {
    // Resting 3 deep on a floor: lifted by the overlap less 0.9 and grounded.
    {"landing",
     kFloor,
     {1, 2},
     {0, 77},
     {32, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     1,
     0,
     {0, 2.1f},
     Physics::Grounded},
    {"wall on the right",
     kBlock,
     {1, 1},
     {-77, 0},
     {32, 32},
     {40, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     8,
     {-3, 0},
     Physics::Unset},
    {"wall on the left",
     kBlock,
     {1, 1},
     {77, 0},
     {32, 32},
     {-40, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     4,
     {3, 0},
     Physics::Unset},
    {"type 5 above a rising body",
     {"   ", " 5 ", "   "},
     {1, 1},
     {0, -77},
     {32, 32},
     {0, 200},
     Physics::Rising,
     "Enemy",
     1,
     2,
     0,
     {0, -3},
     Physics::Rising},
    {"type 5 below a falling body",
     {"   ", " 5 ", "   "},
     {1, 1},
     {0, 77},
     {32, 32},
     {0, -200},
     Physics::Falling,
     "Enemy",
     1,
     0,
     0,
     {0, 0},
     Physics::Falling},
    {"type 4 from the right",
     {"   ", " 4 ", "   "},
     {1, 1},
     {77, 0},
     {32, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     0,
     {0, 0},
     Physics::Unset},
    {"type 6 from the right",
     {"   ", " 6 ", "   "},
     {1, 1},
     {77, 0},
     {32, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     4,
     {3, 0},
     Physics::Unset},
    // Equal overlaps on both axes: no side is reported, nothing moves.
    {"corner tie",
     kBlock,
     {1, 1},
     {77, 77},
     {32, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     0,
     {0, 0},
     Physics::Unset},
    // Two cells at the same distance (the body is centred under their common edge): the first
    // in (x, y) order is resolved, the other dropped.
    {"same distance",
     {"   ", "99 ", "   "},
     {0, 1},
     {64, -77},
     {32, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     0,
     0,
     {0, 0},
     Physics::Unset},
    // A deadly cell 128 wide: the player meets it sideways only within 64 + 48/12 of its centre,
    // anyone else within (128 + 48) / 2.
    {"player well inside deadly",
     {"   ", " d ", "   "},
     {1, 1},
     {67, 10},
     {48, 32},
     {0, 0},
     Physics::Unset,
     "Player",
     1,
     1,
     0,
     {0, 69.1f},
     Physics::Grounded},
    {"player beside deadly",
     {"   ", " d ", "   "},
     {1, 1},
     {70, 10},
     {48, 32},
     {0, 0},
     Physics::Unset,
     "Player",
     0,
     0,
     0,
     {0, 0},
     Physics::Unset},
    {"enemy beside deadly",
     {"   ", " d ", "   "},
     {1, 1},
     {70, 10},
     {48, 32},
     {0, 0},
     Physics::Unset,
     "Enemy",
     1,
     1,
     0,
     {0, 69.1f},
     Physics::Grounded},
};

TEST(PlatformingCollider, ResolvesEachContactCase) {
    for (const PlatformCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MapWorld world(c.rows);
        const glm::vec2 start = world.Centre(c.cell.x, c.cell.y) + c.offset;
        const unsigned id = world.Body<ColliderPlatforming>(start, c.size, c.tag);
        Physics& physics = world.Get<Physics>(id);
        physics.Velocity() = vector2D(c.velocity.x, c.velocity.y);
        physics.GetVerticalDispalcement() = c.state;
        world.ecs.Init();

        CheckCollisions(world.ecs);

        auto& collider = world.Get<ColliderPlatforming>(id);
        const auto& record = collider.GetCollisionRecord();
        EXPECT_EQ(world.Get<CountingBehaviour>(id).platformContacts, c.events);
        EXPECT_EQ(record.vertical, c.vertical);
        EXPECT_EQ(record.horizontal, c.horizontal);
        const glm::vec2 moved = world.Position(id) - start;
        EXPECT_NEAR(moved.x, c.moved.x, 1e-3f);
        EXPECT_NEAR(moved.y, c.moved.y, 1e-3f);
        EXPECT_EQ(physics.GetVerticalDispalcement(), c.stateAfter);
        if (c.horizontal != 0) {
            EXPECT_EQ(physics.Velocity().x, 0.0f);
        }
        if (c.vertical != 0) {
            EXPECT_EQ(physics.Velocity().y, 0.0f);
        }
        // Raised after each resolved cell's handler has run.
        EXPECT_EQ(collider.isCollidingWithMap(), c.events > 0);
    }
}

TEST(PlatformingCollider, FallingBodyLandsInsideTheFloorWithTheResetGravity) {
    MapWorld world(kFloor);
    const glm::vec2 floor = world.Centre(1, 2);
    const unsigned id = world.Body<ColliderPlatforming>(floor + glm::vec2(0, 76), {32, 32}, "Player", true);
    Physics& physics = world.Get<Physics>(id);
    physics.Velocity() = vector2D(0, -300);
    physics.GetVerticalDispalcement() = Physics::Falling;
    world.ecs.Init();

    CheckCollisions(world.ecs);

    // Left 0.9 inside the cell's top edge (cell half-height 64 + body half-height 16).
    EXPECT_NEAR(world.Position(id).y - floor.y, 80.0f - 0.9f, 1e-3f);
    EXPECT_EQ(physics.Velocity().y, 0.0f);
    EXPECT_EQ(physics.GetVerticalDispalcement(), Physics::Grounded);
    EXPECT_EQ(physics.ExternalAcceleration(), world.level.ResetGravity());
    EXPECT_EQ(world.Get<ColliderPlatforming>(id).GetCollisionRecord().contacts, std::vector<int>{1});
}

TEST(PlatformingCollider, ResolvesNearestCellFirstAndRetestsFromTheNewPosition) {
    // A body sunk into a floor next to a wall cell: nearest is its own floor cell (lifted by 4 less
    // 0.9), then the wall (pushed back 2 to the left); after those two the floor cell under the
    // wall no longer overlaps and is not resolved.
    MapWorld world({"    ", "  # ", "####"});
    const glm::vec2 floor = world.Centre(1, 2);
    const unsigned id = world.Body<ColliderPlatforming>(floor + glm::vec2(50, 76), {32, 32});
    world.ecs.Init();

    CheckCollisions(world.ecs);

    auto& record = world.Get<ColliderPlatforming>(id).GetCollisionRecord();
    EXPECT_EQ(record.contacts, (std::vector<int>{1, 8}));
    EXPECT_EQ(world.Get<CountingBehaviour>(id).platformContacts, 2);
    EXPECT_NEAR(world.Position(id).x - floor.x, 48.0f, 1e-3f);
    EXPECT_NEAR(world.Position(id).y - floor.y, 79.1f, 1e-3f);
}

struct GravityCase {
    const char* name;
    float vy;
    Physics::VerticalDisplacement state;
    bool gravity;
    int passes;
    Physics::VerticalDisplacement stateAfter;
    float expectedY; // external acceleration y after the passes
};

const GravityCase kGravityCases[] = {
    {"slow rise", 50, Physics::Rising, true, 1, Physics::Slow, 0.8f * -1750.0f},
    {"slow fall", -50, Physics::Falling, true, 1, Physics::Slow, 0.8f * -1750.0f},
    {"fast rise", 150, Physics::Falling, true, 1, Physics::Rising, 0.8f * -3000.0f},
    {"grounded at rest", 0, Physics::Grounded, true, 1, Physics::Grounded, 0.8f * -3000.0f},
    {"never set", 0, Physics::Unset, true, 1, Physics::Unset, 0.8f * -3000.0f},
    // No physics step between the passes: the blend closes 80% of the gap each time.
    {"two blends", 150, Physics::Rising, true, 2, Physics::Rising, 0.96f * -3000.0f},
    {"no gravity", 50, Physics::Falling, false, 1, Physics::Falling, 0.0f},
};

TEST(PlatformingCollider, BlendsTowardsTheLevelGravityByMotionState) {
    for (const GravityCase& c : kGravityCases) {
        SCOPED_TRACE(c.name);
        MapWorld world({"   ", "   ", "   "});
        const unsigned id = world.Body<ColliderPlatforming>(world.Centre(1, 1), {32, 32}, "Enemy", c.gravity);
        Physics& physics = world.Get<Physics>(id);
        physics.Velocity() = vector2D(0, c.vy);
        physics.GetVerticalDispalcement() = c.state;
        world.ecs.Init();
        for (int i = 0; i < c.passes; ++i)
            CheckCollisions(world.ecs);
        EXPECT_EQ(physics.GetVerticalDispalcement(), c.stateAfter);
        EXPECT_NEAR(physics.ExternalAcceleration().y, c.expectedY, 0.01f);
        EXPECT_EQ(physics.ExternalAcceleration().x, 0.0f);
    }
}

TEST(PlatformingCollider, ManyBodiesOnTheWorkersEachResolveOnlyThemselves) {
    // A row of bodies resting on a long floor, resolved in parallel: each lands on its own cell.
    MapWorld world({"                ", "                ", "################"});
    std::vector<unsigned> ids;
    for (int x = 0; x < 16; ++x)
        ids.push_back(world.Body<ColliderPlatforming>(world.Centre(x, 2) + glm::vec2(0, 77), {32, 32}));
    world.ecs.Init();

    CheckCollisions(world.ecs);

    for (int x = 0; x < 16; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(world.Get<CountingBehaviour>(ids[x]).platformContacts, 1);
        EXPECT_NEAR(world.Position(ids[x]).y - world.Centre(x, 2).y, 79.1f, 1e-3f);
        EXPECT_NEAR(world.Position(ids[x]).x, world.Centre(x, 2).x, 1e-3f);
    }
}

} // namespace

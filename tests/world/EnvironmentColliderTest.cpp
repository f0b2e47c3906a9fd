#include <gtest/gtest.h>

#include "MapCollisionFixture.h"
#include "world/CollisionPass.h"

using collisiontest::CountingBehaviour;
using collisiontest::MapWorld;

namespace {

// A circle body (radius = collider size x) beside the solid cell (1, 1) of a 3 x 3 map, tested by
// one collision pass of the store.
struct EnvironmentCase {
    const char* name;
    std::vector<std::string> rows;
    glm::vec2 offset;    // body centre minus the cell's centre
    glm::vec2 oldOffset; // position before the last physics step, relative to the cell centre
    glm::vec2 velocity;
    const char* tag;
    int events;
    glm::vec2 closest; // nearest point of the cell's square, relative to its centre
};

const std::vector<std::string> kSolid = {"   ", " # ", "   "};

const EnvironmentCase kCases[] = {
    {"9.9 from the square", kSolid, {73.9f, 0}, {73.9f, 0}, {0, 0}, "Enemy", 1, {64, 0}},
    {"exactly the radius away", kSolid, {74, 0}, {74, 0}, {0, 0}, "Enemy", 0, {0, 0}},
    {"player and a collision-ignore cell", {"   ", " i ", "   "}, {73, 0}, {73, 0}, {0, 0}, "Player", 1, {64, 0}},
    {"enemy and a collision-ignore cell", {"   ", " i ", "   "}, {73, 0}, {73, 0}, {0, 0}, "Enemy", 0, {0, 0}},
    // Moved 100 in its last step: its path's midpoint grazes the cell although its centre is clear.
    {"fast body tested at its midpoint", kSolid, {119, 0}, {19, 0}, {1000, 0}, "Enemy", 1, {64, 0}},
    {"slow body at the same place", kSolid, {119, 0}, {119, 0}, {1000, 0}, "Enemy", 0, {0, 0}},
};

TEST(EnvironmentCollider, TouchesSolidCellsAroundItsProbe) {
    for (const EnvironmentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MapWorld world(c.rows);
        const glm::vec2 centre = world.Centre(1, 1);
        const unsigned id = world.Body<ColliderEnvironment>(centre + c.offset, {10, 10}, c.tag);
        Physics& physics = world.Get<Physics>(id);
        physics.Velocity() = vector2D(c.velocity.x, c.velocity.y);
        const glm::vec2 old = centre + c.oldOffset;
        physics.OldTranslation() = vector2D(old.x, old.y);
        world.ecs.Init();

        CheckCollisions(world.ecs);

        auto& collider = world.Get<ColliderEnvironment>(id);
        EXPECT_EQ(world.Get<CountingBehaviour>(id).environmentContacts, c.events);
        if (c.events > 0) {
            EXPECT_NEAR(collider.ClosestPoint().x - centre.x, c.closest.x, 1e-3f);
            EXPECT_NEAR(collider.ClosestPoint().y - centre.y, c.closest.y, 1e-3f);
            EXPECT_FALSE(collider.isCollidingWithMap());
        }
    }
}

TEST(EnvironmentCollider, CellsTouchingTheWorldAxesStaySolid) {
    // Two columns: the left cell's square ends exactly on x = 0, and the bottom row's top edge on
    // y = 0, so the nearest points have a coordinate of exactly 0.
    MapWorld world({"# ", "  "});
    ASSERT_EQ(world.Centre(0, 0).x + 64.0f, 0.0f);
    ASSERT_EQ(world.Centre(0, 0).y - 64.0f, 0.0f);
    const unsigned right = world.Body<ColliderEnvironment>({5, 64}, {10, 10});
    const unsigned below = world.Body<ColliderEnvironment>({-64, -5}, {10, 10});
    world.ecs.Init();

    CheckCollisions(world.ecs);

    EXPECT_EQ(world.Get<CountingBehaviour>(right).environmentContacts, 1);
    EXPECT_EQ(world.Get<CountingBehaviour>(below).environmentContacts, 1);
    // Pushed out: half the overlap along the normal, and the motion into the cell stopped.
    EXPECT_NEAR(world.Position(right).x, 5.0f + 2.5f, 1e-4f);
    EXPECT_NEAR(world.Position(below).y, -5.0f - 2.5f, 1e-4f);
}

TEST(EnvironmentCollider, PushOutStopsTheMotionAlongTheLongerAxis) {
    MapWorld world(kSolid);
    const glm::vec2 centre = world.Centre(1, 1);
    const unsigned id = world.Body<ColliderEnvironment>(centre + glm::vec2(70, 0), {10, 10});
    Physics& physics = world.Get<Physics>(id);
    physics.Velocity() = vector2D(-30, 20);
    physics.OldTranslation() = vector2D(centre.x + 70, centre.y);
    world.ecs.Init();

    CheckCollisions(world.ecs);

    EXPECT_NEAR(world.Position(id).x - centre.x, 72.0f, 1e-4f);
    EXPECT_EQ(physics.Velocity().x, 0.0f);
    EXPECT_EQ(physics.Velocity().y, 20.0f);
}

} // namespace

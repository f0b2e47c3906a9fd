/*
 * Runs a table of collider pairs through one collision pass each and compares the contacts heard
 * with a yes or no per pair. Put turns each half of a table row into an entity with a collider in
 * a fresh world, the first as the mover and the second as the passive side. Both colliders are
 * listened to before the pass, so a touching pair has to be reported from both sides and a missed
 * pair from neither. The numbers sit just inside and just outside each limit.
 */
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "world/CollisionPass.h"

using namespace worldtest;

namespace {

using T = ColliderType;

// The segment and the flag have defaults, so a row for a circle, box or point gives just type,
// position and scale.
struct Side {
    T type;
    vector2D position;
    // What a scale reaches depends on the pair. Two circles of scale 10 touch up to 20 apart, and
    // two boxes of scale 10 up to 10 apart, both limits included. A point meets a circle of scale
    // 10 up to 5 from its centre, but a box of scale 10 at 9.9 and no longer at 10.
    vector2D scale;
    // False builds the entity without a Transform. Two boxes still meet that way, and so do a box
    // and a segment when only the segment lacks one; a circle pair or a box and point with one
    // Transform missing reports nothing.
    bool placed = true;
    // Ends of the segment, used by the Line rows. From (-20, -18) to (20, 22) it follows y = x +
    // 2, so it enters a box of half-size 5 at (-5, -3) and leaves at (3, 5). From (0, -15) to (25,
    // 10) it reaches y = -5 at x = 10 and x = 5 at y = -10, both outside the box, so no contact is
    // expected.
    vector2D start{};
    vector2D end{};
};

struct Case {
    const char* name;
    Side mover;
    Side other;
    bool contact;
};

// The mover is tested against the other, so "mover" is the first shape of each pair.
const Case kCases[] = {
    {"circles 20 apart touch", {T::Circle, {0, 0}, {10, 10}}, {T::Circle, {20, 0}, {10, 10}}, true},
    {"circles 20.01 apart", {T::Circle, {0, 0}, {10, 10}}, {T::Circle, {20.01f, 0}, {10, 10}}, false},
    {"circle inside circle", {T::Circle, {0, 0}, {50, 50}}, {T::Circle, {1, 1}, {2, 2}}, true},
    {"point 5 from circle", {T::Point, {5, 0}, {1, 1}}, {T::Circle, {0, 0}, {10, 10}}, true},
    {"point 5.01 from circle", {T::Point, {5.01f, 0}, {1, 1}}, {T::Circle, {0, 0}, {10, 10}}, false},
    {"circle 5 from point", {T::Circle, {0, 0}, {10, 10}}, {T::Point, {0, 5}, {1, 1}}, true},
    {"circle 5.01 from point", {T::Circle, {0, 0}, {10, 10}}, {T::Point, {0, -5.01f}, {1, 1}}, false},
    {"box and point at 9.9", {T::Square, {0, 0}, {10, 10}}, {T::Point, {9.9f, 0}, {1, 1}}, true},
    {"box and point on its edge", {T::Square, {0, 0}, {10, 10}}, {T::Point, {10, 0}, {1, 1}}, false},
    {"point and box at 9.9", {T::Point, {0, -9.9f}, {1, 1}}, {T::Square, {0, 0}, {10, 10}}, true},
    {"point and box on its edge", {T::Point, {0, 10}, {1, 1}}, {T::Square, {0, 0}, {10, 10}}, false},
    {"boxes with touching edges", {T::Square, {0, 0}, {10, 10}}, {T::Square, {10, 0}, {10, 10}}, true},
    {"boxes 10.01 apart", {T::Square, {0, 0}, {10, 10}}, {T::Square, {10.01f, 0}, {10, 10}}, false},
    {"boxes touching at a corner", {T::Square, {0, 0}, {10, 10}}, {T::Square, {10, 10}, {10, 10}}, true},
    {"box inside box", {T::Square, {0, 0}, {100, 100}}, {T::Square, {3, 3}, {4, 4}}, true},
    {"boxes apart on y only", {T::Square, {0, 0}, {10, 10}}, {T::Square, {0, 10.5f}, {10, 10}}, false},
    {"circle and box 10 apart", {T::Circle, {0, 0}, {10, 10}}, {T::Square, {10, 0}, {10, 10}}, true},
    {"circle and box 10.5 apart", {T::Circle, {10.5f, 0}, {10, 10}}, {T::Square, {0, 0}, {10, 10}}, false},
    {"box and circle 10 apart", {T::Square, {0, 0}, {10, 10}}, {T::Circle, {0, 10}, {10, 10}}, true},
    {"circle inside box", {T::Circle, {1, 1}, {2, 2}}, {T::Square, {0, 0}, {100, 100}}, true},
    {"circle beyond a grown corner", {T::Circle, {16, 16}, {10, 10}}, {T::Square, {0, 0}, {10, 10}}, false},
    {"circle within a grown corner", {T::Circle, {13, 13}, {10, 10}}, {T::Square, {0, 0}, {10, 10}}, true},
    {"segment from lower-left outside to upper-right outside",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, true, {-20, -18}, {20, 22}},
     true},
    {"segment through the bottom and right edges, line first",
     {T::Line, {0, 0}, {1, 1}, true, {-10, -15}, {15, 10}},
     {T::Square, {0, 0}, {10, 10}},
     true},
    {"horizontal segment through the middle of a box",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, true, {-20, 0}, {20, 0}},
     false},
    {"segment along the box's top edge (parallel)",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, true, {-20, 5}, {20, 5}},
     false},
    {"segment whose line crosses two edges outside the box",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, true, {0, -15}, {25, 10}},
     false},
    {"segment ending short of the box",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, true, {-20, -20}, {-6, -6}},
     false},
    {"hurt overlapping a box", {T::Hurt, {0, 0}, {10, 10}}, {T::Square, {0, 0}, {10, 10}}, false},
    {"box overlapping a hurt", {T::Square, {0, 0}, {10, 10}}, {T::Hurt, {0, 0}, {10, 10}}, false},
    {"none overlapping a circle", {T::None, {0, 0}, {10, 10}}, {T::Circle, {0, 0}, {10, 10}}, false},
    {"point on a point", {T::Point, {0, 0}, {1, 1}}, {T::Point, {0, 0}, {1, 1}}, false},
    {"circle over a segment", {T::Circle, {0, 0}, {10, 10}}, {T::Line, {0, 0}, {1, 1}, true, {-20, 0}, {20, 0}}, false},
    {"boxes without Transforms", {T::Square, {0, 0}, {10, 10}, false}, {T::Square, {5, 0}, {10, 10}, false}, true},
    {"box and segment, segment without Transform",
     {T::Square, {0, 0}, {10, 10}},
     {T::Line, {0, 0}, {1, 1}, false, {-20, -18}, {20, 22}},
     true},
    {"box without Transform and segment",
     {T::Square, {0, 0}, {10, 10}, false},
     {T::Line, {0, 0}, {1, 1}, true, {-20, -18}, {20, 22}},
     false},
    {"circles, one without Transform", {T::Circle, {0, 0}, {10, 10}, false}, {T::Circle, {0, 0}, {10, 10}}, false},
    {"box and point, point without Transform", {T::Square, {0, 0}, {10, 10}}, {T::Point, {0, 0}, {1, 1}, false}, false},
};

// The returned reference is used after the next call has added another collider, so adding one
// must not move those already in the store.
Collider& Put(WorldStore& world, const Side& side, int kind) {
    const unsigned id = side.placed ? world.Placed(side.position) : world.Bare();
    Collider& collider = world.Add<Collider>(id);
    collider.Type() = side.type;
    collider.SetCollisionscale(side.scale);
    collider.RidgidbodyType() = static_cast<RidgidBody>(kind);
    if (!side.placed)
        collider.Translation() = side.position; // what the last Update left
    // Given to every type, so a circle or box also carries a zero-length segment at the origin,
    // which must not affect its result.
    collider.AddLineSegment(side.start, side.end, 2.0f);
    return collider;
}

} // namespace

// Every pair goes through the layer's own collision pass: a mover against a passive collider.
TEST(ShapeTests, EveryShapePair) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps colliders and contacts of earlier rows out of the result.
        WorldStore world;
        Contacts contacts;
        Collider& mover = Put(world, c.mover, 1);
        Collider& other = Put(world, c.other, -1);
        contacts.Listen(mover);
        contacts.Listen(other);
        const unsigned a = mover.ID(), b = other.ID();
        CheckCollisions(world.ecs);
        const std::vector<std::string> both = {std::to_string(a) + ":" + std::to_string(b),
                                               std::to_string(b) + ":" + std::to_string(a)};
        // Whole lists are compared, so a one-sided report, a repeated one or the reverse order
        // fails too. With ids 1 and 2 a contact must give exactly 1:2 followed by 2:1.
        EXPECT_EQ(contacts.heard, c.contact ? both : std::vector<std::string>{});
    }
}

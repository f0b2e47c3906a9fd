/*
 * Runs the map collision pass for three frames over a small level in which one or two bodies are
 * faulty, and checks that a healthy body is still pushed out of the floor. The world is
 * initialised first, which subscribes the counting behaviours, and the log is captured after that,
 * so it holds just what the passes report.
 */
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "MapCollisionFixture.h"
#include "world/CollisionPass.h"
#include "support/LogCapture.h"

using collisiontest::CountingBehaviour;
using collisiontest::MapWorld;

namespace {

// Counts occurrences that do not overlap, so two hits in one line count as two. The part must not
// be empty, or the search would never move forward.
int CountLines(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Bodies the map test cannot run on are skipped with one line each, and the other bodies of the
// same pass are still resolved, frame after frame.
TEST(MapCollisionFaults, BodyWithoutPhysicsOrTagIsSkippedWithOneLine) {
    MapWorld world({"   ", "   ", "###"});
    const glm::vec2 floor = world.Centre(1, 2);
    // A 128-unit cell and a 32-unit body touch at a centre distance of 64 + 16 = 80, so at 77 the
    // body starts 3 units inside the floor. The 79.1 expected below leaves an overlap of 0.9.
    const unsigned good = world.Body<ColliderPlatforming>(floor + glm::vec2(0, 77), {32, 32});
    const unsigned noTag = world.Body<ColliderPlatforming>(floor + glm::vec2(0, 77), {32, 32});
    world.ecs.RemoveComponentFrommanager(noTag, "Tag");
    const unsigned noPhysics = world.Body<ColliderEnvironment>(floor + glm::vec2(0, 70), {10, 10});
    world.ecs.RemoveComponentFrommanager(noPhysics, "Physics");
    world.ecs.Init();

    qwtest::LogCapture logCapture;
    for (int frame = 0; frame < 3; ++frame)
        CheckCollisions(world.ecs);
    const std::string log = logCapture.Take();

    // The colon ends the id, so that entity 1 cannot match a line about entity 10.
    EXPECT_EQ(CountLines(log, "ColliderPlatforming of entity " + std::to_string(noTag) + ":"), 1) << log;
    EXPECT_EQ(CountLines(log, "ColliderEnvironment of entity " + std::to_string(noPhysics) + ":"), 1) << log;
    EXPECT_EQ(world.Get<CountingBehaviour>(noTag).platformContacts, 0);
    EXPECT_EQ(world.Get<CountingBehaviour>(noPhysics).environmentContacts, 0);
    EXPECT_NEAR(world.Position(good).y - floor.y, 79.1f, 1e-3f);
}

// A handler that throws on a worker: the pass catches it, says so once, and the frame goes on.
TEST(MapCollisionFaults, ThrowingHandlerIsCaughtAndLoggedOnce) {
    MapWorld world({"   ", "   ", "###"});
    const glm::vec2 floor = world.Centre(1, 2);
    const unsigned thrower = world.Body<ColliderPlatforming>(floor + glm::vec2(0, 77), {32, 32});
    const unsigned other = world.Body<ColliderPlatforming>(floor + glm::vec2(0, 77), {32, 32});
    world.ecs.Init();
    int thrown = 0;
    world.Get<ColliderPlatforming>(thrower).CollisionEvent().Subscribe(
        [&thrown](Collider*) {
            ++thrown;
            throw std::runtime_error("broken handler");
        },
        "Broken");

    qwtest::LogCapture logCapture;
    for (int frame = 0; frame < 3; ++frame) {
        // Putting the body back at 77 gives each pass the same overlap to resolve, so three
        // contacts mean one for each frame.
        world.Get<Transform>(other).Translation() = vector2D(floor.x, floor.y + 77);
        CheckCollisions(world.ecs);
    }
    const std::string log = logCapture.Take();

    // The handler stays subscribed after throwing and runs in each of the three frames; it is the
    // log line alone that is not repeated.
    EXPECT_EQ(thrown, 3);
    EXPECT_EQ(CountLines(log, "broken handler"), 1) << log;
    EXPECT_EQ(world.Get<CountingBehaviour>(other).platformContacts, 3);
    EXPECT_NEAR(world.Position(other).y - floor.y, 79.1f, 1e-3f);
}

} // namespace

/*
 * Checks how a physics body turns impulses, drag, accelerations and blasts into velocity and
 * movement of its entity's Transform. The fixture replaces the engine clock with a static counter;
 * a step advances it, refreshes the delta time and runs the entity update, so results can be
 * worked out by hand. Forces gather in the body between steps and are used up by the next one,
 * while velocity carries over. The last tests cover the level manager's gravity values and reading
 * a body from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "core/Time.h"
#include "game/QWLevelManager.h"
#include "world/Physics.h"

using namespace worldtest;

namespace {

// Frames of the layer with a stepped clock (the engine caps a step at 0.05 s): the manager's own
// update pass.
struct Bodies : ::testing::Test {
    void SetUp() override {
        Time::ResetForTests();
        Time::SetClockSource(&Now);
        // The counter is static and keeps the value of the previous test, so it goes back to 0
        // before the update below takes it as the starting time.
        sNow = 0.0;
        Time::UpdateDeltaTime();
    }
    void Step(double dt) {
        // The clock must move before the delta time is refreshed, and that before the update, or
        // the bodies would move by the step before.
        sNow += dt;
        Time::UpdateDeltaTime();
        world.ecs.Update();
    }
    Physics& Body(vector2D at = {0, 0}) {
        const unsigned id = world.Placed(at);
        return world.Add<Physics>(id);
    }
    Transform& Place(Physics& body) { return world.ecs.GetComponent<Transform>(body.ID()); }

    // Static, so that it can be passed as a plain function pointer; the counter it reads has to be
    // static too.
    static double Now() { return sNow; }
    static inline double sNow = 0.0;
    WorldStore world;
};

void ExpectNear(const vector2D& actual, const vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST_F(Bodies, AnImpulseActsForOneStep) {
    Physics& body = Body();
    body.AddImpulse({100, 0});
    Step(0.05);
    ExpectNear(body.Velocity(), {5, 0});
    // The move uses the velocity just reached: 100 x 0.05 gives 5, and 5 x 0.05 gives 0.25. The
    // velocity from before the step would have left the body at 0.
    ExpectNear(Place(body).Translation(), {0.25f, 0});
    EXPECT_EQ(body.NetForce(), vector2D(0, 0));
    EXPECT_EQ(body.OldTranslation(), vector2D(0, 0));
    Step(0.05);
    ExpectNear(body.Velocity(), {5, 0});
    ExpectNear(Place(body).Translation(), {0.5f, 0});
    // Holds the position before the latest step, not the one where the body was created.
    ExpectNear(body.OldTranslation(), {0.25f, 0});
}

TEST_F(Bodies, DragMassAndAccelerations) {
    struct Case {
        const char* name;
        float mass, drag;
        vector2D velocity, impulse, acceleration, external;
        float rotational;
        vector2D velocityAfter, dragAfter;
        float massAfter, rotationAfter;
    };
    // Net force over mass, times 0.05, is added to the velocity. In the first row the drag force
    // of -10 takes off 0.5; in the fourth, -20 over mass 2 does the same.
    const Case cases[] = {
        {"drag 2 slows 10 to 9.5", 1, 2, {10, 0}, {0, 0}, {0, 0}, {0, 0}, 0, {9.5f, 0}, {-10, 0}, 1, 0},
        {"mass divides the force", 4, 0, {0, 0}, {40, -80}, {0, 0}, {0, 0}, 0, {0.5f, -1}, {0, 0}, 4, 0},
        {"mass 0 counts as 1 and stays 1", 0, 0, {0, 0}, {40, 0}, {0, 0}, {0, 0}, 0, {2, 0}, {0, 0}, 1, 0},
        {"drag also divided by the mass", 2, 4, {0, 10}, {0, 0}, {0, 0}, {0, 0}, 0, {0, 9.5f}, {0, -20}, 2, 0},
        {"constant and external accelerations",
         1,
         0,
         {0, 0},
         {0, 0},
         {10, 0},
         {0, -30},
         0,
         {0.5f, -1.5f},
         {0, 0},
         1,
         0},
        {"rotational velocity turns the Transform", 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 90, {0, 0}, {0, 0}, 1, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics& body = Body();
        body.Mass() = c.mass;
        body.Drag() = c.drag;
        body.Velocity() = c.velocity;
        body.AddImpulse(c.impulse);
        body.Acceleration() = c.acceleration;
        body.ExternalAcceleration() = c.external;
        body.RotationalVelocity() = c.rotational;
        const unsigned id = body.ID();
        Step(0.05);
        ExpectNear(body.Velocity(), c.velocityAfter);
        ExpectNear(body.DragForce(), c.dragAfter);
        EXPECT_EQ(body.Mass(), c.massAfter);
        EXPECT_NEAR(Place(body).Rotation(), c.rotationAfter, 1e-4f);
        // The external acceleration lasts one step and is cleared by it, while the constant one
        // stays for the next.
        EXPECT_EQ(body.ExternalAcceleration(), vector2D(0, 0));
        EXPECT_EQ(body.Acceleration(), c.acceleration);
        // Removes the body so that the next pass steps just its own.
        world.ecs.DestroyEntity(id);
    }
}

TEST_F(Bodies, ImpulsesAreClamped) {
    Physics& body = Body();
    body.AddImpulse({500000, -500000});
    EXPECT_EQ(body.NetForce(), vector2D(300000, -300000));
    body.AddImpulse({-100000, 0});
    // The excess is dropped when the impulse is added: 300000 - 100000 leaves 200000. Had the full
    // 500000 been kept, the sum of 400000 would still be clamped to 300000.
    EXPECT_EQ(body.NetForce(), vector2D(200000, -300000));
}

TEST_F(Bodies, BlastForceFallsOffWithDistance) {
    struct Case {
        vector2D body;
        float radius, strength;
        vector2D force;
    };
    // The force is 400000 x strength over the squared distance. The radius is a plain cutoff that
    // does not scale it: at distance 200 the formula would still give 10, but the result is 0.
    const Case cases[] = {
        {{100, 0}, 200, 1, {40, 0}},   // 400000 / 100²
        {{0, -100}, 200, 2, {0, -80}}, // away from the source, twice as strong
        {{30, 40}, 200, 1, {96, 128}}, // 160 along (0.6, 0.8)
        {{200, 0}, 200, 1, {0, 0}},    // at the radius: nothing
        {{1, 0}, 200, 1, {300000, 0}}, // clamped
        {{0, 0}, 200, 1, {0, 0}},      // on the source: no direction, no push
    };
    // Used through the whole loop while each pass adds an entity, so it relies on stored
    // Transforms staying where they are.
    Transform& source = world.ecs.GetComponent<Transform>(world.Placed({0, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.body.x) + "," + std::to_string(c.body.y));
        Physics& body = Body(c.body);
        body.AddBlastForce(source, c.radius, c.strength);
        ExpectNear(body.NetForce(), c.force);
        // On the source the distance is 0, and dividing by it would give NaN or infinity.
        EXPECT_TRUE(std::isfinite(body.NetForce().x) && std::isfinite(body.NetForce().y));
    }
}

TEST_F(Bodies, WithoutATransformNothingMoves) {
    Physics& body = world.Add<Physics>(world.Bare());
    body.Velocity() = {5, 5};
    body.AddImpulse({10, 0});
    Transform& source = world.ecs.GetComponent<Transform>(world.Placed({100, 0}));
    body.AddBlastForce(source, 1000, 1);
    Step(0.05);
    EXPECT_EQ(body.Velocity(), vector2D(5, 5));
    // The step leaves the impulse unused instead of clearing it, and the blast has added nothing
    // although its radius is large.
    EXPECT_EQ(body.NetForce(), vector2D(10, 0));
}

TEST_F(Bodies, FallsUnderTheLevelsGravity) {
    QWLevelManager& level = world.engine.Add<QWLevelManager>();
    auto* found = QWEngine::Instance().Get<QWLevelManager>();
    ASSERT_EQ(found, &level);
    EXPECT_EQ(found->GetGravity(), vector2D(0, -3000));
    EXPECT_EQ(found->DampedGravity(), vector2D(0, -1750));
    EXPECT_EQ(found->GetClimbingGravity(), vector2D(0, -500));
    EXPECT_EQ(found->ResetGravity(), vector2D(0, 0));
    level.Init();
    level.Update();
    level.Shutdown();
    // Neither ResetGravity, which just returns zero, nor the Init, Update and Shutdown calls
    // change the stored gravity.
    EXPECT_EQ(found->GetGravity(), vector2D(0, -3000));

    // Gravity is a one-step acceleration: given each frame, the body falls; withdrawn, it coasts.
    Physics& body = Body();
    for (int i = 0; i < 2; ++i) {
        // Set again before each step, because the step clears it.
        body.ExternalAcceleration() = found->GetGravity();
        Step(0.01);
    }
    ExpectNear(body.Velocity(), {0, -60});
    // The velocity is -30 after the first step and -60 after the second, so the body falls 0.3 and
    // then 0.6.
    ExpectNear(Place(body).Translation(), {0, -0.9f});
    body.ExternalAcceleration() = found->ResetGravity();
    Step(0.01);
    ExpectNear(body.Velocity(), {0, -60});
}

TEST(PhysicsRead, KeysAndComparison) {
    WorldStore world;
    Physics& body = world.Read<Physics>(world.Placed({0, 0}), R"({"Mass": 3, "Drag": 0.5, "HasGravity": true})");
    EXPECT_EQ(body.Mass(), 3.0f);
    EXPECT_EQ(body.Drag(), 0.5f);
    EXPECT_TRUE(body.HasGravity());
    rapidjson::Document doc;
    // Both values have the wrong type, with different results: the mass keeps its 3, while
    // HasGravity turns false instead of keeping true.
    doc.Parse(R"({"Mass": "heavy", "HasGravity": 1})");
    body.Read(doc);
    EXPECT_EQ(body.Mass(), 3.0f);
    EXPECT_FALSE(body.HasGravity());

    Physics same(body);
    EXPECT_TRUE(same == body);
    // Each copy below differs from the body in one field, so a comparison that ignored that field
    // would be caught.
    Physics heavier(body);
    heavier.Mass() = 9;
    EXPECT_FALSE(heavier == body);
    Physics draggier(body);
    draggier.Drag() = 9;
    EXPECT_FALSE(draggier == body);
    Physics falling(body);
    // This differs from the body because the second Read left its flag false.
    falling.HasGravity() = true;
    EXPECT_FALSE(falling == body);
}

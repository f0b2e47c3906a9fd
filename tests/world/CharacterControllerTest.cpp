/*
 * Checks how held keys and a gamepad stick become the velocity of a physics body. Each test builds
 * an entity at speed 300, feeds it input for some frames, runs one update of the entity store and
 * compares the body's velocity within 0.01. Input has to be processed before that update, because
 * the controller works from the key state the frames leave behind.
 */
#include <gtest/gtest.h>

#include <set>

#include "WorldFixture.h"
#include "core/ScriptedInputBackend.h"
#include "world/CharacterController.h"
#include "world/Physics.h"

using namespace worldtest;

namespace {

constexpr int kW = 87, kA = 65, kS = 83, kD = 68;

struct Controller : ::testing::Test, qwtest::InputFixtureBase {
    // An entity with a controller of speed 300 and a body; frames run input first, then the layer.
    unsigned Walker() {
        const unsigned id = world.Placed({0, 0});
        world.Read<CharacterController>(id, R"({"Speed": 300})");
        world.Add<Physics>(id);
        return id;
    }
    // Two frames are the default because a key seen for a single frame does not yet count as down.
    // The store updates once, after the last frame, so the velocity reflects the final key state.
    void Hold(const std::set<int>& keys, int frames = 2) {
        backend.keys = keys;
        for (int i = 0; i < frames; ++i)
            Frame();
        world.ecs.Update();
    }
    vector2D Velocity(unsigned id) { return world.ecs.GetComponent<Physics>(id).Velocity(); }
    WorldStore world;
};

void ExpectNear(const vector2D& actual, const vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

} // namespace

TEST_F(Controller, KeysGiveOneSpeedInEveryDirection) {
    struct Case {
        std::set<int> keys;
        vector2D velocity;
    };
    // Diagonals keep the total speed at 300, so each axis gets 300 / sqrt(2) = 212.13.
    const Case cases[] = {
        {{kW, kD}, {212.13f, 212.13f}},
        {{kS, kA}, {-212.13f, -212.13f}},
        {{kW}, {0, 300}},
        {{kW, kS}, {0, 300}},  // W wins over S
        {{kA, kD}, {-300, 0}}, // A wins over D
        {{}, {0, 0}},
    };
    const unsigned id = Walker();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.velocity.x) + "," + std::to_string(c.velocity.y));
        // A leftover velocity makes the empty key set meaningful: the controller has to write
        // zero, not merely leave the body alone.
        world.ecs.GetComponent<Physics>(id).Velocity() = {50, 50};
        Hold(c.keys);
        ExpectNear(Velocity(id), c.velocity);
    }
}

TEST_F(Controller, AKeyHeldTooBrieflyCountsAsReleased) {
    const unsigned id = Walker();
    world.ecs.GetComponent<Physics>(id).Velocity() = {50, 50};
    Hold({kD}, 1);
    ASSERT_FALSE(Input::KeyDown(kD));
    ExpectNear(Velocity(id), {0, 0});
}

TEST_F(Controller, TheStickDrivesWhereNoKeyIsHeld) {
    const unsigned id = Walker();
    auto& pad = ConnectPad();
    pad.state.axes[0] = 1.0f;
    Hold({});
    ExpectNear(Velocity(id), {300, 0});

    // A key on the other axis mixes ±1 with the stick's scaled value before the normalisation.
    Hold({kW});
    // The stick gives x = 300 and the key y = 1, so the length is sqrt(90001), about 300.002.
    // Scaled back to speed 300, y ends near 1, not at the 212 of two keys.
    const float length = std::sqrt(300.0f * 300.0f + 1.0f);
    ExpectNear(Velocity(id), {300.0f * 300.0f / length, 300.0f / length});
}

TEST_F(Controller, TheMultiplierScalesAndABodilessEntityIsLeftAlone) {
    const unsigned id = Walker();
    world.ecs.GetComponent<CharacterController>(id).SpeedMultiplier() = ModableStat<float>(0.5f);
    Hold({kD});
    ExpectNear(Velocity(id), {150, 0});

    const unsigned bodiless = world.Placed({0, 0});
    world.Read<CharacterController>(bodiless, R"({"Speed": 300})");
    Hold({kD});
    EXPECT_FALSE(world.ecs.HasComponent<Physics>(bodiless));
    EXPECT_EQ(world.ecs.GetComponent<Transform>(bodiless).Translation(), vector2D(0, 0));
}

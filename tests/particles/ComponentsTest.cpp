/*
 * Runs particle components inside a live emitter and compares single particles, or their drawn
 * sprite, with values worked out by hand. Each emitter test splices component JSON into an effect,
 * spawns an entity from it, steps whole frames of 1/32 s and then reads the first pool slot or the
 * draw list. Tables of cases share that path, and each case destroys its entity before the next
 * begins. Tests that involve chance script the random draws before spawning, because the pool
 * already draws when it is initialised. The last test needs no world and checks the component
 * factory by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "particles/AnimationMod.h"
#include "particles/ParticleComponent.h"
#include "ParticleWorld.h"

namespace {

using qwtest::ParticleWorld;

constexpr float kEps = 1e-4f;
// Radians in one degree: the JSON gives angles such as 90, while the particle's rotation is
// compared in radians, here about 1.5708.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// One particle of a one-second life, spawned by the first frame at an entity at the origin, then
// shaped by the component under test for `frames` more frames (32 frames = the whole life).
class ParticleComponents : public ParticleWorld {
protected:
    // `components` is spliced in after a comma, so it must hold at least one JSON object and may
    // hold several separated by commas. `life` is the text of a JSON number. The frame run here
    // spawns the particle, so the frames a test runs afterwards equal its age: 16 of them make 0.5
    // s.
    unsigned SpawnOne(const std::string& components, const std::string& life = "1") {
        Effect("Under test", R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 1,
            "EmitRate": 32, "EmitLimit": 1}, {"type": "LifetimeMod", "MaxLifetime": )" +
                                 life + "}, " + components + "]}");
        const unsigned id = Spawn("Under test");
        Frame();
        return id;
    }
    // Gives a reference into the emitter's pool, not a copy, so it must be read before the entity
    // is destroyed.
    const Particle& First(unsigned id) { return Emitter(id).GetSettings().ParticlePool[0]; }
};

// One table row: the JSON handed to `SpawnOne`, the frames to run after the spawning frame, and
// the check made once at the end. A count of 0 looks at the particle just as it was spawned.
struct Case {
    const char* name;
    const char* components;
    int frames;
    std::function<void(const Particle&)> check;
};

TEST_F(ParticleComponents, EachComponentShapesItsParticleOverTheLife) {
    const std::vector<Case> cases = {
        {"alpha fades from 1 to 0: 0.5 at half life", R"({"type": "AlphaMod", "initValue": 1, "endValue": 0})", 16,
         [](const Particle& p) { EXPECT_NEAR(p.alpha, 0.5f, kEps); }},
        {"alpha in and out: 0.5 at a quarter", R"({"type": "AlphaMod", "FadeInAndOut": true})", 8,
         [](const Particle& p) { EXPECT_NEAR(p.alpha, 0.5f, kEps); }},
        {"alpha in and out: 1 at half life", R"({"type": "AlphaMod", "FadeInAndOut": true})", 16,
         [](const Particle& p) { EXPECT_NEAR(p.alpha, 1.0f, kEps); }},
        {"size starts at 50 x 50 by default", R"({"type": "SizeMod"})", 0,
         [](const Particle& p) { EXPECT_EQ(p.size, glm::vec2(50.0f, 50.0f)); }},
        {"size halves by half life", R"({"type": "SizeMod", "InitSize": [40, 20], "EndSize": [0, 10]})", 16,
         [](const Particle& p) {
             // Halfway between the two sizes on each axis: 40 to 0 gives 20, and 20 to 10 gives
             // 15.
             EXPECT_NEAR(p.size.x, 20.0f, kEps);
             EXPECT_NEAR(p.size.y, 15.0f, kEps);
         }},
        {"tint from red to blue", R"({"type": "TintMod", "InitTint": [1, 0, 0, 1], "EndTint": [0, 0, 1, 1]})", 16,
         [](const Particle& p) {
             EXPECT_NEAR(p.tint.r, 0.5f, kEps);
             EXPECT_NEAR(p.tint.g, 0.0f, kEps);
             EXPECT_NEAR(p.tint.b, 0.5f, kEps);
         }},
        {"a tint of three numbers reads as zeros", R"({"type": "TintMod", "InitTint": [1, 0, 0]})", 0,
         [](const Particle& p) { EXPECT_EQ(p.tint, glm::vec4(0.0f)); }},
        {"angle 90 moves along +y at the start speed", R"({"type": "PhysicsMod", "StartSpeed": 100, "Angle": 90})", 16,
         [](const Particle& p) {
             // The cosine of 90 degrees is not exactly zero in floats, hence a tolerance instead
             // of equality.
             EXPECT_NEAR(p.velocity.x, 0.0f, kEps);
             EXPECT_NEAR(p.velocity.y, 100.0f, kEps);
             // 100 units per second for 16 frames, or 0.5 s, moves the particle 50 units.
             EXPECT_NEAR(p.position.y, 50.0f, 1e-3f);
         }},
        {"end speed 0 slows to a stop", R"({"type": "PhysicsMod", "StartSpeed": 64, "EndSpeed": 0})", 16,
         [](const Particle& p) { EXPECT_NEAR(p.velocity.x, 32.0f, 1e-3f); }},
        {"acceleration bends the path down", R"({"type": "PhysicsMod", "StartSpeed": 10, "Acceleration": [0, -200]})",
         16,
         [](const Particle& p) {
             // The acceleration has no x part, so the start speed stays; on y, -200 over 0.5 s
             // gives -100.
             EXPECT_NEAR(p.velocity.x, 10.0f, kEps);
             EXPECT_NEAR(p.velocity.y, -100.0f, 1e-3f);
         }},
        {"explode from the centre itself goes along +x", R"({"type": "PhysicsMod", "StartSpeed": 8, "Explode": true})",
         0, [](const Particle& p) { EXPECT_EQ(p.velocity, glm::vec2(8.0f, 0.0f)); }},
        {"implode from (3, 4) heads for the centre",
         R"({"type": "TransformMod", "EmitterType": "Point", "Point": [3, 4]},
            {"type": "PhysicsMod", "StartSpeed": 5, "Implode": true})",
         0,
         [](const Particle& p) {
             // The spawn point (3, 4) is 5 away from the centre, so the direction back is (-0.6,
             // -0.8); times the speed 5 that is (-3, -4).
             EXPECT_NEAR(p.velocity.x, -3.0f, kEps);
             EXPECT_NEAR(p.velocity.y, -4.0f, kEps);
         }},
        {"the sweep starts at its end angle", R"({"type": "RotationMod", "InitRotation": 0, "EndRotation": 90})", 0,
         [](const Particle& p) { EXPECT_NEAR(p.rotation, 90.0f * kDeg, kEps); }},
        {"the sweep turns on by its width", R"({"type": "RotationMod", "InitRotation": 0, "EndRotation": 90})", 16,
         [](const Particle& p) { EXPECT_NEAR(p.rotation, 135.0f * kDeg, kEps); }},
        {"rotation with the velocity along +x",
         R"({"type": "PhysicsMod", "StartSpeed": 10}, {"type": "RotationMod", "RotateWithVelocity": true,
             "RotationOffset": 0.25})",
         4, [](const Particle& p) { EXPECT_NEAR(p.rotation, 1.5707964f + 0.25f, kEps); }},
        {"a steady pulse sits at the spawn point plus 1 + StartDistance",
         R"({"type": "TransformMod", "FollowParent": true, "EmitterType": "Point", "Point": [3, 4]},
            {"type": "PulseMod", "StartDistance": 2, "EndDistance": 0})",
         5,
         [](const Particle& p) {
             // The direction from the entity to the spawn point (3, 4) is (0.6, 0.8). The pulse
             // distance is 1 + 2 = 3, which puts the offset at (4.8, 6.4).
             EXPECT_NEAR(p.drawOffset.x, 3.0f + 0.6f * 3.0f, kEps);
             EXPECT_NEAR(p.drawOffset.y, 4.0f + 0.8f * 3.0f, kEps);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned id = SpawnOne(c.components);
        Frames(c.frames);
        // The longest case runs 16 of the 32 frames of life, so the particle must still be live; a
        // dead one would make the check meaningless.
        ASSERT_EQ(Live(id), 1);
        c.check(First(id));
        ecs->DestroyEntity(id);
    }
}

TEST_F(ParticleComponents, TheDrawShowsAlphaPlusAFifthAndTheParticlesPlacement) {
    // The offset of 90 turns the drawn sprite by 90 degrees, whereas with RotateWithVelocity, in
    // the table above, 0.25 is added as radians.
    const unsigned id = SpawnOne(R"({"type": "AlphaMod", "initValue": 1, "endValue": 0},
        {"type": "SizeMod", "InitSize": [40, 20], "EndSize": [40, 20]},
        {"type": "RotationMod", "InitRotation": 0, "EndRotation": 0, "RotationOffset": 90},
        {"type": "TransformMod", "EmitterType": "Point", "Point": [7, -2]})");
    // The entity moves only after the particle has spawned, so a particle that followed it would
    // be drawn away from (7, -2).
    ecs->GetComponent<Transform>(id).Translation() = vector2D(100.0f, 50.0f);
    Frames(16);
    const std::vector<RenderData> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // At half life the particle's alpha is 0.5, and the draw adds 0.2.
    EXPECT_NEAR(drawn[0].tint.a, 0.7f, kEps);
    // Spawned at the origin entity's (7, -2), not following it: translation x scale x rotation.
    const float angle = 90.0f * kDeg;
    // The order matters because the size is not square: rotation comes first, taking the x axis to
    // (0, 1), and the scale then stretches it to (0, 20). With scale before rotation it would be
    // (0, 40).
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(7.0f, -2.0f, 0.0f)) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(40.0f, 20.0f, 1.0f)) *
                               glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f));
    // glm matrices are indexed by column first, then row.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(drawn[0].model[column][row], expected[column][row], 1e-4f) << column << "," << row;
    EXPECT_TRUE(drawn[0].transparent);
    EXPECT_FALSE(drawn[0].isUI);
    EXPECT_EQ(drawn[0].shader, "default");
}

TEST_F(ParticleComponents, AnAnimationStepsFramesOnItsFrameTime) {
    // Four frames played twice over a two-second life: a frame every 0.25 s, 8 frames of 1/32 s.
    const unsigned id = SpawnOne(R"({"type": "AnimationMod", "FrameCount": 4, "RepeatNum": 1})", "2");
    // The cast is unchecked and relies on the name matching the type. A null result stays null
    // through it, so the assertion below still catches a missing component.
    auto* animation = static_cast<AnimationMod*>(Emitter(id).GetComponent("AnimationMod"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->frameTime, 0.25f);
    EXPECT_EQ(First(id).frame, 0); // the frame of spawn
    std::vector<int> shown;
    // 17 updates cover two full runs of the timer, ending at the 8th and 16th, plus one more to
    // see the frame fall back to 0.
    for (int i = 0; i < 17; ++i) {
        Frame();
        shown.push_back(First(id).frame);
    }
    // The emitter resets the frame to the sprite's FrameIndex (0) each update; the update whose
    // timer runs out shows the next frame.
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // Both steps show frame 1, not 1 and then 2, because each starts from the reset value.
    EXPECT_EQ(shown, expected);
}

// Where a rule divides or normalises, a zero gives a plain number, never NaN.
TEST_F(ParticleComponents, DegenerateValuesGiveFiniteParticles) {
    // The rate 0 pulse stays at its start: 5 + (1 + 1) = 7 along +y. A spawn point on the entity
    // has no direction, so the offset is zero. Easing from speed 0 must still keep the 90 degree
    // heading, giving 32 at half life. The last two cases make the number of frames to play zero:
    // no frames at all, or four frames times (-1 + 1).
    const std::vector<Case> cases = {
        {"pulse of rate 0", R"({"type": "TransformMod", "EmitterType": "Point", "Point": [0, 5]},
                               {"type": "PulseMod", "StartDistance": 1, "EndDistance": 3, "Rate": 0})",
         3, [](const Particle& p) { EXPECT_NEAR(p.drawOffset.y, 7.0f, kEps); }},
        {"pulse from a spawn point on the entity", R"({"type": "PulseMod", "StartDistance": 4, "EndDistance": 2})", 3,
         [](const Particle& p) { EXPECT_EQ(p.drawOffset, glm::vec2(0.0f)); }},
        {"speed eased from rest", R"({"type": "PhysicsMod", "StartSpeed": 0, "EndSpeed": 64, "Angle": 90})", 16,
         [](const Particle& p) {
             EXPECT_NEAR(p.velocity.x, 0.0f, kEps);
             EXPECT_NEAR(p.velocity.y, 32.0f, 1e-3f);
         }},
        {"no frames", R"({"type": "AnimationMod", "FrameCount": 0, "RepeatNum": 3})", 3,
         [](const Particle& p) { EXPECT_TRUE(std::isfinite(p.frameTimer)); }},
        {"minus one repeats", R"({"type": "AnimationMod", "FrameCount": 4, "RepeatNum": -1})", 3,
         [](const Particle& p) { EXPECT_TRUE(std::isfinite(p.frameTimer)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned id = SpawnOne(c.components);
        Frames(c.frames);
        ASSERT_EQ(Live(id), 1);
        const Particle& p = First(id);
        // Finiteness is tested for every case, including fields that its own check does not look
        // at.
        for (float value : {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.drawOffset.x, p.drawOffset.y,
                            p.rotation, p.alpha, p.frameTimer})
            EXPECT_TRUE(std::isfinite(value));
        c.check(p);
        ecs->DestroyEntity(id);
    }
}

// Each shape with draws at the ends of their ranges, at an entity at (100, 50).
TEST_F(ParticleComponents, EveryEmitterShapePlacesItsParticles) {
    // One row of the shape table. `keys` is spliced into the TransformMod object, and `draws`
    // scripts the random numbers of a single spawn, in the order they are used.
    struct Shape {
        const char* name;
        const char* keys;
        std::vector<int> draws; // per spawn
        glm::vec2 point;        // relative to the entity, offset (1, 2) included
    };
    // A draw of 0 picks the low end of a range and 32767 the high end. The circle gets x = 1 + 10
    // and y = 2 - 10. The donut's first two draws give the diagonal direction and the third picks
    // the radius 4. The unknown shape uses one draw, as the line does, but its Point1 of (9, 9)
    // has no effect, leaving just the offset.
    const Shape shapes[] = {
        {"point", R"("EmitterType": "Point", "Point": [5, 6])", {}, {6.0f, 8.0f}},
        {"circle: a square of half-width Radius",
         R"("EmitterType": "circle", "Radius": 10)",
         {32767, 0},
         {11.0f, -8.0f}},
        {"donut: a unit direction times a radius",
         R"("EmitterType": "Donut", "Radius1": 4, "Radius2": 8)",
         {32767, 32767, 0},
         {1.0f + 4.0f * 0.70710678f, 2.0f + 4.0f * 0.70710678f}},
        {"line", R"("EmitterType": "Line", "Point1": [0, 0], "Point2": [10, 20])", {32767}, {11.0f, 22.0f}},
        {"rect", R"("EmitterType": "rect", "x1": -5, "x2": 5, "y1": 2, "y2": 4)", {0, 32767}, {-4.0f, 6.0f}},
        {"an unknown shape keeps the line", R"("EmitterType": "Star", "Point1": [9, 9])", {0}, {1.0f, 2.0f}},
    };
    for (bool follow : {false, true}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + (follow ? ", following" : ""));
            // Init primes the slot with one spawn, the first frame spawns it again.
            std::vector<int> draws = shape.draws;
            draws.insert(draws.end(), shape.draws.begin(), shape.draws.end());
            qwtest::ScriptedDraws::Use(draws, 0);
            Effect("Shape", R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 1,
                "EmitRate": 32}, {"type": "LifetimeMod", "MaxLifetime": 1}, {"type": "TransformMod", "Offset": [1, 2],
                "FollowParent": )" +
                                std::string(follow ? "true" : "false") + ", " + shape.keys + "}]}");
            const unsigned id = Spawn("Shape", "Spark", 100.0f, 50.0f);
            Frame();
            const Particle& p = Emitter(id).GetSettings().ParticlePool[0];
            // Both spawns together must use up exactly the scripted draws; a different count would
            // mean a shape draws more or fewer numbers than listed.
            EXPECT_EQ(qwtest::ScriptedDraws::Next(), draws.size());
            EXPECT_NEAR(p.spawnPoint.x, shape.point.x, kEps);
            EXPECT_NEAR(p.spawnPoint.y, shape.point.y, kEps);
            // The spawn point is relative to the entity in both modes, but the position is
            // relative only when following. The point shape gives (6, 8) when following and (106,
            // 58) otherwise.
            const glm::vec2 world = follow ? shape.point : shape.point + glm::vec2(100.0f, 50.0f);
            EXPECT_NEAR(p.position.x, world.x, kEps);
            EXPECT_NEAR(p.position.y, world.y, kEps);
            EXPECT_EQ(Emitter(id).GetFollowParent(), follow);
            ecs->DestroyEntity(id);
        }
    }
}

TEST_F(ParticleComponents, ARandomLifeLiesBetweenTheBoundsEvenWhenTheyAreSwapped) {
    qwtest::ScriptedDraws::Use({0, 32767, 16384}, 0);
    // No frame is run and the emit rate is 0, so these lives come from initialising the pool, with
    // one draw for each particle.
    Effect("Random", R"({"ParticleComponents": [{"type": "ParticleSettings", "MaxParticles": 3, "EmitRate": 0},
        {"type": "LifetimeMod", "MaxLifetime": 1, "MinLifetime": 2, "Randomize": true}]})");
    const unsigned id = Spawn("Random");
    std::vector<float> lives;
    for (const Particle& p : Emitter(id).GetSettings().ParticlePool) {
        lives.push_back(p.totalLife);
        EXPECT_EQ(p.life, p.totalLife);
    }
    ASSERT_EQ(lives.size(), 3u);
    // The life runs from MinLifetime towards MaxLifetime as the draw grows, even downwards: 0
    // gives 2, 32767 gives 1, and 16384 gives 2 - 16384/32767, about 1.49998.
    EXPECT_NEAR(lives[0], 2.0f, kEps);
    EXPECT_NEAR(lives[1], 1.0f, kEps);
    EXPECT_NEAR(lives[2], 1.5f, 1e-3f);
}

TEST(ParticleFactory, RegistersTheTenTypesByTheirExactNames) {
    QWParticleComponentFactory factory;
    EXPECT_FALSE(factory.Has("AlphaMod"));
    // The factory holds no types until `Init`. The `delete` matters only if `Create` fails to
    // throw, when it frees the component.
    EXPECT_THROW(delete factory.Create("AlphaMod"), std::out_of_range);
    factory.Init();
    const std::vector<std::string> names = {"AlphaMod", "PhysicsMod",       "LifetimeMod", "TransformMod",
                                            "SizeMod",  "ParticleSettings", "RotationMod", "TintMod",
                                            "PulseMod", "AnimationMod"};
    // Compares the order as well as the names.
    EXPECT_EQ(factory.GetNames(), names);
    for (const std::string& name : names) {
        ParticleComponent* component = factory.Create(name);
        EXPECT_EQ(component->Name(), name);
        // A component fresh from the factory belongs to no emitter yet; the caller owns it and its
        // clone, and deletes both.
        EXPECT_EQ(component->Owner(), nullptr);
        ParticleComponent* clone = component->Clone();
        EXPECT_EQ(clone->Name(), name);
        delete clone;
        delete component;
    }
    EXPECT_FALSE(factory.Has("alphaMod"));
    // A try block is used because the message is checked too, not just the type of the exception.
    try {
        delete factory.Create("alphaMod");
        ADD_FAILURE() << "no error for an unregistered name";
    } catch (const std::out_of_range& error) {
        // This is the wording of `unordered_map::at` in the Visual C++ standard library; other
        // standard libraries word it differently, so the expectation depends on the toolchain.
        EXPECT_STREQ(error.what(), "invalid unordered_map<K, T> key");
    }
}

} // namespace

#include <gtest/gtest.h>

#include "AbilityWorld.h"
#include "world/CollisionPass.h"

using namespace abilitytest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// An arrow of damage 8 of the shooter's element, flying at 400 for 2 s, shot from (x, 0).
unsigned Arrow(AbilityWorld& world, float x, int direction, Elements element, const char* elementName) {
    const unsigned id = world.MakeShot(x, 0.0f, "Arrow");
    auto& arrow = world.Add<BehaviourArrow>(id, R"({"Curr": -1, "Next": 0, "damage": 8, "speed": 400, "lifeTime": 2})");
    arrow.SetElement(element);
    arrow.SetElementName(elementName);
    arrow.SetDirection(direction);
    return id;
}

} // namespace

// An arrow flying left into the player: what it does by the player's element, invulnerability and
// health. The push is the arrow's direction times 10000, added to the net force and held within
// 300000; Earth takes the damage without push or flinch; invulnerability or the Flare let it through.
TEST(Arrow, HitsThePlayerByElementAndInvulnerability) {
    struct Case {
        const char* name;
        Elements element;
        float invulnerable;
        float health;
        float netForceX;
        float healthAfter;
        float forceAfter;
        bool hurt;
        bool spent;
    };
    const Case kCases[] = {
        {"Powerless player", BehaviourUnit::Powerless, 0.0f, 100.0f, 0.0f, 92.0f, -10000.0f, true, true},
        {"Earth player stands", BehaviourUnit::Earth, 0.0f, 100.0f, 0.0f, 92.0f, 0.0f, false, true},
        {"Flare player", BehaviourUnit::Flare, 0.0f, 100.0f, 0.0f, 100.0f, 0.0f, false, false},
        {"invulnerable player", BehaviourUnit::Fire, 0.5f, 100.0f, 0.0f, 100.0f, 0.0f, false, false},
        {"health 5, damage 8: stops at 0", BehaviourUnit::Fire, 0.0f, 5.0f, 0.0f, 0.0f, -10000.0f, true, true},
        {"force near the limit", BehaviourUnit::Fire, 0.0f, 100.0f, -295000.0f, 92.0f, -300000.0f, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned arrow = Arrow(world, 200.0f, -1, BehaviourUnit::Fire, "Fire");
        world.Start();
        EXPECT_TRUE(world.Get<Animator>(arrow).IsCurrentAnim("Fire_Idle"));
        world.Player().SetElement(c.element);
        world.Player().SetInvulnerableTime(c.invulnerable);
        world.Health().PoolCurr() = c.health;
        Physics& body = world.Get<Physics>(world.player);

        // Frames without touching, then the frame of the contact with the net force set just before.
        while (world.At(arrow).x - 16.0f > 25.0f + 400.0f * kDt)
            world.Step(kDt);
        world.Frame(kDt);
        body.NetForce() = vector2D(c.netForceX, 0.0f);
        CheckCollisions(world.ecs);

        // The pool's value as stored, before any clamping.
        EXPECT_FLOAT_EQ(static_cast<const HealthPool&>(world.Health()).PoolCurr(), c.healthAfter);
        EXPECT_FLOAT_EQ(body.NetForce().x, c.forceAfter);
        EXPECT_EQ(world.Player().UnitIsHurt(), c.hurt);
        EXPECT_EQ(world.Get<BehaviourArrow>(arrow).Spent(), c.spent);
        if (c.spent) {
            EXPECT_FLOAT_EQ(world.Player().mInvulnerableTime, 1.5f);
            EXPECT_TRUE(world.Dying(arrow));
        }
    }
}

// An arrow that does not move still hurts, with no push.
TEST(Arrow, AStillArrowHurtsWithoutPush) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned arrow = Arrow(world, 30.0f, -1, BehaviourUnit::Powerless, "Powerless");
    world.Get<BehaviourArrow>(arrow).Speed() = 0.0f;
    world.Start();
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 92.0f);
    EXPECT_TRUE(world.Player().UnitIsHurt());
    EXPECT_EQ(world.Get<Physics>(world.player).NetForce().x, 0.0f);
}

// A Fire arrow and a fireball meeting both die; a Lightning arrow flies on while the fireball dies.
TEST(Arrow, MeetingAFireball) {
    struct Case {
        Elements element;
        const char* name;
        bool arrowSpent;
    };
    for (const Case& c : {Case{BehaviourUnit::Fire, "Fire", true}, Case{BehaviourUnit::Lightning, "Lightning", false},
                          Case{BehaviourUnit::Earth, "Earth", true}}) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned arrow = Arrow(world, 700.0f, -1, c.element, c.name);
        const unsigned ball = world.MakeShot(500.0f, 0.0f, "Fireball");
        world.Add<BehaviourFireball>(ball, R"({"speed": 400, "lifeTime": 5})").SetDirection(1);
        world.Start();
        // They meet within 0.25 s.
        world.StepUntil([&] { return world.At(ball).x >= world.At(arrow).x; }, 0.25f);
        EXPECT_EQ(world.Get<BehaviourFireball>(ball).Spent(), c.element != BehaviourUnit::Earth);
        EXPECT_EQ(world.Get<BehaviourArrow>(arrow).Spent(), c.arrowSpent);
        EXPECT_EQ(world.Get<Physics>(arrow).Velocity().x, c.arrowSpent ? 0.0f : -400.0f);
    }
}

// Flight and lifetime: shot right the art is mirrored; at the end of its lifetime it plays "Death"
// while flying on, and is destroyed when "Death" has run.
TEST(Arrow, FliesAndDiesAtTheEndOfItsLifetime) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned arrow = Arrow(world, 300.0f, 1, BehaviourUnit::Earth, "Earth");
    world.Get<BehaviourArrow>(arrow).Lifetime() = 0.25f;
    // An unknown cycle name plays nothing and breaks nothing.
    world.Start();
    EXPECT_EQ(world.Get<Transform>(arrow).Scale().x, -32.0f);
    const float took = world.StepUntil([&] { return world.Dying(arrow); }, 1.0f);
    EXPECT_NEAR(took, 0.25f - kDt, 1.5f * kDt);
    const float x = world.At(arrow).x;
    world.Step(kDt);
    EXPECT_NEAR(world.At(arrow).x - x, 400.0f * kDt, 0.01f);
    world.StepUntil([&] { return world.Gone(arrow); }, 1.0f);
    EXPECT_TRUE(world.Gone(arrow));
}

#include <gtest/gtest.h>

#include <cmath>

#include "AbilityWorld.h"
#include "game/pools/ManaPool.h"

using namespace abilitytest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A volley at (0, 300) with a particle emitter, its keys, and a start velocity straight up at 200.
unsigned Volley(AbilityWorld& world, const std::string& keys) {
    const unsigned id = world.MakeShot(0.0f, 300.0f, "Wisp");
    world.Add<ParticleEmitter>(id);
    world.Add<BehaviourWispVolley>(id, R"({"Curr": -1, "Next": 0, "damage": 6, "stagger": 2, "ManaGain": 5,
        "speed": 200, "SFX_Attack": "PLAY_VOLLEY_ATTACK", )" +
                                           keys + "}");
    world.Get<Physics>(id).Velocity() = vector2D(0.0f, 200.0f);
    return id;
}

} // namespace

// A volley whose target is destroyed mid-flight drops it and wanders in a random unit direction; its
// lifetime counts down only from then on, and it dies when its homing timer or its lifetime runs out,
// whichever comes first.
TEST(WispVolley, WandersAfterLosingItsTargetAndDiesOnTheFirstTimerToRunOut) {
    struct Case {
        const char* name;
        float homing;
        float lifetime;
        float diesAfter; // seconds after the target is lost
    };
    const Case kCases[] = {
        {"homing runs out first", 0.8f, 3.0f, 0.8f - 0.25f},
        {"lifetime runs out first", 3.0f, 0.4f, 0.4f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned foe = world.MakeFoe(600.0f, 300.0f);
        const unsigned volley = Volley(world, "\"homingtimer\": " + std::to_string(c.homing) +
                                                  ", \"lifeTime\": " + std::to_string(c.lifetime));
        world.Get<BehaviourWispVolley>(volley).SetTarget(foe);
        world.Start();
        EXPECT_EQ(QWSound::CountPosted("PLAY_VOLLEY_ATTACK"), 1u);
        for (int i = 0; i < 14; ++i)
            world.Step(kDt);
        BehaviourWispVolley& shot = world.Get<BehaviourWispVolley>(volley);
        // Homing on the foe, to the right, and the lifetime has not moved.
        EXPECT_GT(world.Get<Physics>(volley).Velocity().x, 0.0f);
        EXPECT_FLOAT_EQ(shot.GetLifetime(), c.lifetime);
        EXPECT_EQ(shot.Target(), foe);

        world.ecs.SetToDestroyEntity(foe, true);
        world.Step(kDt);
        EXPECT_EQ(shot.Target(), 0u);
        EXPECT_NEAR(shot.WanderDirection().Length(), 1.0f, 1e-4f);
        EXPECT_LT(shot.GetLifetime(), c.lifetime);

        const float took = world.StepUntil([&] { return world.Dying(volley); }, 5.0f);
        EXPECT_NEAR(took, c.diesAfter, 3.0f * kDt);
        world.StepUntil([&] { return world.Gone(volley); }, 2.0f);
        EXPECT_TRUE(world.Gone(volley));
    }
}

// With its homing timer at 2 the volley does not steer on its first frame; it turns to the target as
// the timer runs down, and its rotation follows its flight.
TEST(WispVolley, StartsSteeringOnlyAsItsHomingTimerRunsDown) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned foe = world.MakeFoe(600.0f, 300.0f);
    const unsigned volley = Volley(world, R"("homingtimer": 2, "lifeTime": 5)");
    world.Get<BehaviourWispVolley>(volley).SetTarget(foe);
    world.Start();
    EXPECT_EQ(world.Get<Physics>(volley).Velocity(), vector2D(0.0f, 200.0f));
    EXPECT_FLOAT_EQ(world.Get<Transform>(volley).Rotation(), 90.0f);
    for (int i = 0; i < 90; ++i)
        world.Step(kDt);
    const vector2D v = world.Get<Physics>(volley).Velocity();
    EXPECT_GT(v.x, 100.0f);
    EXPECT_NEAR(world.Get<Transform>(volley).Rotation(), std::atan2(v.y, v.x) * 57.29578f, 10.0f);
}

// A volley that hits the boss gives the player its mana gain even with the elements locked; one that
// hits an ordinary enemy gives mana only through the hit (none while locked). Either way the shot
// dies; a contact that is "Enemy" only as a secondary tag is hit but does not stop the shot.
TEST(WispVolley, HitsAndPaysManaForTheBoss) {
    struct Case {
        const char* name;
        const char* primary;
        const char* secondary;
        float mana;
        bool stops;
    };
    const Case kCases[] = {
        {"boss", "Enemy", "Boss", 55.0f, true},
        {"ordinary enemy", "Enemy", "", 50.0f, true},
        {"enemy by a secondary tag", "Prop", "Enemy", 50.0f, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned foe = world.MakeFoe(0.0f, 330.0f);
        world.Get<Tag>(foe).SetTag(c.primary);
        if (*c.secondary != '\0')
            world.Get<Tag>(foe).AddSecondaryTag(c.secondary);
        const unsigned volley = Volley(world, R"("homingtimer": 2, "lifeTime": 5)");
        world.Get<BehaviourWispVolley>(volley).SetTarget(foe);
        // The player's mana stands at 50; the two touch on the first frame.
        world.Start();

        // One hit of 6 that carries no mana (the elements are locked): the foe passes none on, and the
        // boss's 5 come from the volley itself.
        EXPECT_FLOAT_EQ(world.FoeHealth(foe), kFoeHealth - 6.0f);
        EXPECT_FLOAT_EQ(world.Get<ManaPool>(world.player).PoolCurr(), c.mana);
        EXPECT_EQ(world.Get<Physics>(volley).Velocity() == vector2D(), c.stops);
        // The hit itself starts "Death", whatever the tag.
        EXPECT_TRUE(world.Dying(volley));
    }
}

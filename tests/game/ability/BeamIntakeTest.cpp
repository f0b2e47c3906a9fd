#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../enemy/EnemyWorld.h"
#include "audio/QWSound.h"
#include "game/ability/BehaviourLightning.h"
#include "ui/StatBar.h"
#include "world/ColliderHurt.h"
#include "world/CollisionPass.h"
#include "support/LogCapture.h"

using enemytest::EnemyWorld;
using Elements = BehaviourUnit::Elements;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The player at the origin with all three elements unlocked (so hits carry mana), an enemy far to
// its right (health 80, stagger 0 of 100, a health and a shield bar) and the layer's beam over the
// enemy: damage 2, stagger 5, mana 1 per tenth of a second. A frame runs the store's update and its
// collision pass, where the beam's hurt box meets the enemy's on every frame.
class BeamWorld {
public:
    explicit BeamWorld(bool shield) {
        QWSound::ResetForTests();
        world.MakeNamedPlayer();
        for (Elements e : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
            world.Player().SetElementUnlocked(e, true);
        enemy = world.MakeEnemy(1000.0f, 0.0f, EnemyWorld::kTuning, shield);
        world.Add<StatBar>(enemy, R"({"StatBars": [{"StatPoolName": "HealthPool"}, {"StatPoolName": "ShieldPool"}]})");
        beam = world.ecs.EManager().Create();
        world.Place(beam, 1000.0f, 0.0f);
        world.ecs.EManager().UpdateName(beam, "Lightning");
        world.Add<Tag>(beam).SetTag("Lightning");
        world.HurtBox(beam);
        world.Add<BehaviourLightning>(beam, R"({"Curr": -1, "Next": 0, "damage": 2, "stagger": 5, "ManaGain": 1,
            "element": 2})");
        world.ecs.Init();
        // A first update, without contacts, settles the pools at their start values.
        world.Frame(kDt);
        QWSound::ResetForTests();
    }
    ~BeamWorld() { QWSound::ResetForTests(); }

    // One frame of the game: every component's update, then the contacts.
    void Step() {
        world.Frame(kDt);
        CheckCollisions(world.ecs);
    }
    float Health() { return world.Get<HealthPool>(enemy).PoolCurr(); }
    float Stagger() { return world.Get<StaggerPool>(enemy).PoolCurr(); }
    float Mana() { return world.Get<ManaPool>(world.player).PoolCurr(); }
    float BarAlpha(const char* pool) { return world.Get<StatBar>(enemy).GetStatbarData(pool)->tint.a; }

    EnemyWorld world;
    unsigned enemy = 0;
    unsigned beam = 0;
};

} // namespace

// A second of beam through the ability's hit: per second ten times each number, times the enemy's
// multiplier for Lightning. An immune (Lightning) enemy takes no damage and a fifth of the stagger
// and mana, where dividing by its multipliers would have dealt infinite damage and five times the
// stagger instead of a fifth.
TEST(LightningBeam, DealsItsNumbersPerSecondTimesTheMultiplier) {
    struct Case {
        const char* name;
        Elements defender;
        float health;
        float stagger;
        float mana;
    };
    const Case cases[] = {
        {"Powerless enemy", BehaviourUnit::Powerless, 60.0f, 50.0f, 60.0f},
        {"Fire enemy", BehaviourUnit::Fire, 60.0f, 50.0f, 60.0f},
        {"Earth enemy", BehaviourUnit::Earth, 60.0f, 50.0f, 60.0f},
        {"Lightning enemy: immune", BehaviourUnit::Lightning, 80.0f, 10.0f, 52.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeamWorld beam(false);
        beam.world.Enemy(beam.enemy).mElement = c.defender;
        for (int frame = 0; frame < 60; ++frame)
            beam.Step();
        EXPECT_NEAR(beam.Health(), c.health, 1e-2f);
        EXPECT_NEAR(beam.Stagger(), c.stagger, 1e-2f);
        EXPECT_NEAR(beam.Mana(), c.mana, 1e-2f);
        EXPECT_TRUE(beam.world.Enemy(beam.enemy).GetHit());
        // The beam neither dies nor goes quiet on its hits.
        EXPECT_TRUE(beam.world.Get<ColliderHurt>(beam.beam).IsActive());
    }
}

// An immune, shielded enemy held in the beam for two seconds: the ineffective sound once every
// 0.65 s, not on every frame of contact; its shield bar fades to 0.75 and its health bar stays.
TEST(LightningBeam, AnImmuneEnemySoundsOncePerCooldownAndFadesItsShieldBar) {
    BeamWorld beam(true);
    beam.world.Enemy(beam.enemy).mElement = BehaviourUnit::Lightning;
    enemytest::ExpectIneffectiveSoundOncePerCooldown([&] { beam.Step(); });
    EXPECT_FLOAT_EQ(beam.BarAlpha("ShieldPool"), 0.75f);
    EXPECT_FLOAT_EQ(beam.BarAlpha("HealthPool"), 1.0f);
    EXPECT_NEAR(beam.Health(), 80.0f, 1e-4f);
    EXPECT_NEAR(beam.Stagger(), 20.0f, 1e-2f);
}

// The beam held on an "Enemy" without an enemy or boss behaviour: one line, no hit, no crash, and the
// beam stays.
TEST(LightningBeam, AnEnemyWithoutAnEnemyBehaviourIsReportedOnce) {
    EnemyWorld world;
    world.MakeNamedPlayer();
    world.MakeTagged(1000.0f, 0.0f, "Enemy");
    const unsigned beam = world.MakeTagged(1000.0f, 0.0f, "Lightning");
    world.Add<BehaviourLightning>(beam, R"({"damage": 2, "element": 2})");
    world.ecs.Init();
    qwtest::LogCapture logCapture;
    for (int frame = 0; frame < 10; ++frame) {
        world.Frame(kDt);
        CheckCollisions(world.ecs);
    }
    const std::string out = logCapture.Take();
    const char* kLine = "touched an \"Enemy\" without an enemy or boss behaviour";
    EXPECT_NE(out.find(kLine), std::string::npos) << out;
    EXPECT_EQ(out.find(kLine), out.rfind(kLine)) << out;
    EXPECT_TRUE(world.Get<ColliderHurt>(beam).IsActive());
}

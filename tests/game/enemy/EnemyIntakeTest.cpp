#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyWorld.h"
#include "audio/QWSound.h"
#include "ui/StatBar.h"
#include "world/ColliderHurt.h"
#include "support/LogCapture.h"

using enemytest::EnemyWorld;
using Elements = BehaviourUnit::Elements;

namespace {

constexpr const char* kIneffective = "PLAY_ATTACK_INEFFECTIVE";

// The pool's value as stored, without the clamp of PoolCurr().
float Stored(const Pool& pool) { return pool.PoolCurr(); }

// The enemy's bars: health first, then the shield's.
constexpr const char* kBars = R"({"StatBars": [{"StatPoolName": "HealthPool"}, {"StatPoolName": "ShieldPool"}]})";

// A world with the named player (mana 50 of 100) and one shielded enemy (health 80, shield 50,
// stagger 0 of 100, a health and a shield bar) at the origin, the sound history cleared.
class Intake : public ::testing::Test {
protected:
    void SetUp() override {
        QWSound::ResetForTests();
        world.MakeNamedPlayer();
        enemy = world.MakeEnemy(0.0f, 0.0f, EnemyWorld::kTuning, true);
        world.Add<StatBar>(enemy, kBars);
        world.ecs.Init();
        // A first frame settles the pools at their start values.
        world.Frame(1.0f / 60.0f);
    }
    void TearDown() override { QWSound::ResetForTests(); }

    BehaviourEnemy& Enemy() { return world.Enemy(enemy); }
    float Health() { return Stored(world.Get<HealthPool>(enemy)); }
    float Shield() { return Stored(world.Get<ShieldPool>(enemy)); }
    float Stagger() { return Stored(world.Get<StaggerPool>(enemy)); }
    float Mana() { return Stored(world.Get<ManaPool>(world.player)); }
    void MakeBoss() { world.Get<Tag>(enemy).AddSecondaryTag("Boss"); }
    StatBar::StatViewBar& Bar(const char* pool) { return *world.Get<StatBar>(enemy).GetStatbarData(pool); }

    EnemyWorld world;
    unsigned enemy = 0;
};

// One hit of damage 10, stagger 10, mana 5 on a shielded enemy of each element.
struct HitCase {
    const char* name;
    Elements defender;
    Elements attacker;
    float health;
    float stagger;
    float mana;
    float weight; // the attacker element's transform weight afterwards (5, or 85 for Powerless, before)
    size_t sounds;
    float shieldAlpha; // of the shield bar, 1 before the hit; the health bar keeps 1
};

const HitCase kHits[] = {
    {"Fire on Fire: immune", BehaviourUnit::Fire, BehaviourUnit::Fire, 80.0f, 2.0f, 51.0f, 7.0f, 1, 0.75f},
    {"Lightning on Lightning: immune", BehaviourUnit::Lightning, BehaviourUnit::Lightning, 80.0f, 2.0f, 51.0f, 7.0f, 1,
     0.75f},
    {"Earth on Earth: immune", BehaviourUnit::Earth, BehaviourUnit::Earth, 80.0f, 2.0f, 51.0f, 7.0f, 1, 0.75f},
    {"Earth on Fire: weak", BehaviourUnit::Fire, BehaviourUnit::Earth, 65.0f, 11.0f, 55.0f, 7.0f, 0, 1.0f},
    {"Fire on Earth: weak", BehaviourUnit::Earth, BehaviourUnit::Fire, 65.0f, 11.0f, 55.0f, 7.0f, 0, 1.0f},
    {"Lightning on Fire: plain", BehaviourUnit::Fire, BehaviourUnit::Lightning, 70.0f, 10.0f, 55.0f, 7.0f, 0, 1.0f},
    {"Fire on Powerless: a big step towards Fire", BehaviourUnit::Powerless, BehaviourUnit::Fire, 70.0f, 10.0f, 55.0f,
     25.0f, 0, 1.0f},
    {"Powerless on Fire: one step towards Powerless", BehaviourUnit::Fire, BehaviourUnit::Powerless, 70.0f, 10.0f,
     55.0f, 86.0f, 0, 1.0f},
};

TEST_F(Intake, EachElementPairGoesThroughTheEnemyTable) {
    for (const HitCase& c : kHits) {
        SCOPED_TRACE(c.name);
        QWSound::ResetForTests();
        world.Get<HealthPool>(enemy).PoolCurr() = 80.0f;
        world.Get<ShieldPool>(enemy).PoolCurr() = 50.0f;
        world.Get<StaggerPool>(enemy).PoolCurr() = 0.0f;
        world.Get<ManaPool>(world.player).PoolCurr() = 50.0f;
        Bar("ShieldPool").tint.a = 1.0f;
        Enemy().mElement = c.defender;
        Enemy().ResetTransformChances(85);
        for (Elements element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
            Enemy().mTransformBin.SetItem(element, 5);

        Enemy().TakeAttack(BehaviourUnit::AttackData{c.attacker, 10.0f, 10.0f, 5.0f});

        EXPECT_FLOAT_EQ(Health(), c.health);
        EXPECT_FLOAT_EQ(Stagger(), c.stagger);
        EXPECT_FLOAT_EQ(Mana(), c.mana);
        EXPECT_EQ(Enemy().mTransformBin.GetItemWeight(c.attacker), c.weight);
        EXPECT_EQ(QWSound::CountPosted(kIneffective, QWSound::UniversalGOID()), c.sounds);
        // The shield of an ordinary enemy never takes the hit.
        EXPECT_FLOAT_EQ(Shield(), 50.0f);
        EXPECT_FLOAT_EQ(Bar("ShieldPool").tint.a, c.shieldAlpha);
        EXPECT_FLOAT_EQ(Bar("HealthPool").tint.a, 1.0f);
    }
}

TEST_F(Intake, AShieldIsCappedToTheHealthItGuards) {
    world.Get<HealthPool>(enemy).PoolCurr() = 30.0f;
    Enemy().TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Powerless, 4.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Shield(), 30.0f);
    EXPECT_FLOAT_EQ(Health(), 26.0f);
}

TEST_F(Intake, ABossShieldTakesWholeHitsAndPowerlessHitsCountTwice) {
    MakeBoss();
    world.Get<ShieldPool>(enemy).PoolCurr() = 10.0f;
    world.Get<StaggerPool>(enemy).PoolCurr() = 0.0f;
    const BehaviourUnit::AttackData powerless{BehaviourUnit::Powerless, 8.0f, 6.0f, 5.0f};

    Enemy().TakeAttack(powerless);
    // 10 - 16 stops at 0: a loss never reaches the pool's refill request.
    EXPECT_FLOAT_EQ(Shield(), 0.0f);
    EXPECT_FLOAT_EQ(Health(), 80.0f);
    EXPECT_FLOAT_EQ(Stagger(), 0.0f);
    EXPECT_FLOAT_EQ(Mana(), 50.0f);
    EXPECT_EQ(Enemy().mTransformBin.GetItemWeight(BehaviourUnit::Powerless), 85.0f);

    // The broken shield reads 0: the next hit reaches the health, still twice as hard.
    Enemy().TakeAttack(powerless);
    EXPECT_FLOAT_EQ(Health(), 64.0f);
    EXPECT_FLOAT_EQ(Stagger(), 6.0f);
    EXPECT_FLOAT_EQ(Mana(), 55.0f);
    EXPECT_EQ(QWSound::CountPosted(kIneffective), 0u);
}

TEST_F(Intake, ABossImmuneToTheHitPlaysTheIneffectiveSoundAndKeepsItsHealth) {
    MakeBoss();
    world.Get<ShieldPool>(enemy).PoolCurr() = 0.0f;
    Enemy().mElement = BehaviourUnit::Fire;
    Enemy().TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Fire, 8.0f, 10.0f, 0.0f});
    EXPECT_EQ(QWSound::CountPosted(kIneffective, QWSound::UniversalGOID()), 1u);
    EXPECT_FLOAT_EQ(Health(), 80.0f);
    EXPECT_FLOAT_EQ(Stagger(), 2.0f);
}

TEST_F(Intake, WithoutAPlayerAHitStillLandsAndSaysOnceThatNoManaIsGiven) {
    world.ecs.EManager().UpdateName(world.player, "Someone");
    qwtest::LogCapture logCapture;
    Enemy().TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Powerless, 10.0f, 0.0f, 5.0f});
    Enemy().TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Powerless, 10.0f, 0.0f, 5.0f});
    const std::string out = logCapture.Take();
    EXPECT_FLOAT_EQ(Health(), 60.0f);
    EXPECT_FLOAT_EQ(Mana(), 50.0f);
    EXPECT_NE(out.find("no \"Player\""), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
}

// Frames of the beam (damage 10, stagger 2, mana 1 per tenth of a second) on an unshielded enemy.
struct BeamCase {
    const char* name;
    Elements defender;
    Elements attacker;
    float healthAfterHalfASecond;
    float staggerAfterHalfASecond;
};

const BeamCase kBeams[] = {
    // Immune: no damage, a fifth of the stagger.
    {"Lightning enemy", BehaviourUnit::Lightning, BehaviourUnit::Lightning, 80.0f, 2.0f},
    {"Fire enemy", BehaviourUnit::Fire, BehaviourUnit::Lightning, 30.0f, 10.0f},
    // Weak against the attack: one and a half times the damage, not two thirds of it.
    {"Fire enemy under an Earth beam", BehaviourUnit::Fire, BehaviourUnit::Earth, 5.0f, 11.0f},
};

TEST_F(Intake, TheBeamDealsItsNumbersOverTimeThroughTheMultipliers) {
    for (const BeamCase& c : kBeams) {
        SCOPED_TRACE(c.name);
        world.Get<HealthPool>(enemy).PoolCurr() = 80.0f;
        world.Get<StaggerPool>(enemy).PoolCurr() = 0.0f;
        world.ecs.GetComponentManager<ShieldPool>()->Remove(enemy);
        Enemy().mElement = c.defender;
        for (int frame = 0; frame < 30; ++frame) {
            world.Frame(1.0f / 60.0f);
            Enemy().TakeLightningAttack(BehaviourUnit::AttackData{c.attacker, 10.0f, 2.0f, 1.0f});
        }
        EXPECT_NEAR(Health(), c.healthAfterHalfASecond, 1e-3f);
        EXPECT_NEAR(Stagger(), c.staggerAfterHalfASecond, 1e-3f);
    }
}

TEST_F(Intake, AnImmuneShieldedEnemyUnderTheBeamSoundsAtMostEveryPointSixFiveSeconds) {
    Enemy().mElement = BehaviourUnit::Lightning;
    enemytest::ExpectIneffectiveSoundOncePerCooldown([&] {
        world.Frame(1.0f / 60.0f);
        Enemy().TakeLightningAttack(BehaviourUnit::AttackData{BehaviourUnit::Lightning, 10.0f, 2.0f, 1.0f});
    });
    EXPECT_FLOAT_EQ(Health(), 80.0f);
}

TEST_F(Intake, ABossShieldSoaksTheBeamWithoutDoubling) {
    MakeBoss();
    for (int frame = 0; frame < 30; ++frame) {
        world.Frame(1.0f / 60.0f);
        Enemy().TakeLightningAttack(BehaviourUnit::AttackData{BehaviourUnit::Powerless, 10.0f, 2.0f, 1.0f});
    }
    EXPECT_NEAR(Shield(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Health(), 80.0f);
}

TEST(IntakeFaults, AShieldWithoutHealthIsReportedOnceAndTheHitStillLands) {
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f, EnemyWorld::kTuning, true);
    world.ecs.GetComponentManager<HealthPool>()->Remove(id);
    world.ecs.EManager().RemoveComponentFromList(id, HealthPool::TypeName());
    world.Get<StaggerPool>(id).PoolCurr() = 0.0f;
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 3; ++i)
        world.Enemy(id).TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Fire, 10.0f, 10.0f, 0.0f});
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("has a ShieldPool but no HealthPool"), std::string::npos) << out;
    EXPECT_EQ(out.find("has a ShieldPool"), out.rfind("has a ShieldPool")) << out;
    EXPECT_FLOAT_EQ(world.Get<StaggerPool>(id).PoolCurr(), 30.0f);
}

// An immune shielded enemy without a StatBar, as the shipped enemies are, has no bar to fade: no line,
// and the hit is otherwise taken as usual.
TEST(IntakeFaults, AnImmuneHitWithoutAStatBarIsTakenQuietly) {
    QWSound::ResetForTests();
    EnemyWorld world;
    const unsigned id = world.MakeEnemy(0.0f, 0.0f, EnemyWorld::kTuning, true);
    world.Enemy(id).mElement = BehaviourUnit::Fire;
    world.Get<StaggerPool>(id).PoolCurr() = 0.0f;
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 3; ++i)
        world.Enemy(id).TakeAttack(BehaviourUnit::AttackData{BehaviourUnit::Fire, 10.0f, 10.0f, 0.0f});
    const std::string out = logCapture.Take();
    EXPECT_EQ(out.find("StatBar"), std::string::npos) << out;
    EXPECT_EQ(out.find("shield bar"), std::string::npos) << out;
    EXPECT_EQ(QWSound::CountPosted(kIneffective, QWSound::UniversalGOID()), 3u);
    EXPECT_FLOAT_EQ(world.Get<HealthPool>(id).PoolCurr(), 80.0f);
    EXPECT_FLOAT_EQ(world.Get<StaggerPool>(id).PoolCurr(), 6.0f);
    QWSound::ResetForTests();
}

} // namespace

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWControlsManager.h"
#include "core/ScriptedInputBackend.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "particles/ParticleEmitter.h"
#include "support/ShippedLevel.h"
#include "support/ShippedTrees.h"
#include "world/CollisionPass.h"

using scenetest::Named;

namespace {

// A shipped level with what a fight reaches besides the level's modules.
class ShippedCombat : public ::testing::Test {
public:
    ~ShippedCombat() override { run.scenes.Shutdown(); }

    void Load(const std::string& package) {
        const std::string loaded = run.Load(package);
        field = run.Field();
        ASSERT_NE(field, nullptr) << loaded;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    // The game's own switch to another package, through the load screen.
    void Switch(const std::string& package) {
        run.scenes.SwitchScene(package, false, -1.0f);
        for (int i = 0; i < 600 && run.scenes.SwitchPending(); ++i)
            run.Frame();
        field = run.Field();
        ASSERT_NE(field, nullptr) << package;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            run.Frame();
    }
    template <class T>
    T& On(unsigned id) {
        return ecs->GetComponent<T>(id);
    }
    vector2D& At(unsigned id) { return On<Transform>(id).Translation(); }
    // A fresh entity of the shipped archetype standing where `id` stands.
    unsigned SpawnAt(const char* archetype, unsigned id) {
        const unsigned built = QWEntityFactory::Build(ecs, archetype).ID();
        EXPECT_NE(built, 0u) << archetype;
        if (built != 0)
            At(built) = At(id);
        return built;
    }
    // The pool's value as it is stored, before any clamp.
    static float Stored(const Pool& pool) { return pool.PoolCurr(); }

    qwtest::ScriptedInputBackend backend; // for a test that installs it; outlives the harness
    qwtest::ShippedLevel run;
    qwtest::ShippedTrees trees{run.engine};
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

constexpr const char* kFlareAttacks[] = {"FlareFireball", "FlareLightning", "FlareEarthSpikes"};

} // namespace

class FlareAttacks : public ShippedCombat {
public:
    // Each of the Flare's attacks, dropped on the target, takes some of its health; a boss's shield
    // is broken first, so that what the attack does to health shows.
    void ExpectEachHurts(const char* target) {
        for (const char* attack : kFlareAttacks) {
            SCOPED_TRACE(std::string(attack) + " on " + target);
            const unsigned foe = Named(*field, target);
            ASSERT_NE(foe, 0u);
            if (ecs->HasComponent<ShieldPool>(foe))
                On<ShieldPool>(foe).PoolCurr() = 0.0f;
            HealthPool& health = On<HealthPool>(foe);
            const float before = health.PoolCurr();
            ASSERT_GT(before, 0.0f);
            const vector2D stand = At(foe);
            ASSERT_NE(SpawnAt(attack, foe), 0u);
            int frames = 0;
            for (; frames < 30 && !(Stored(health) < before); ++frames)
                run.Frame();
            EXPECT_LT(Stored(health), before) << "no health lost in " << frames << " frames";
            // The trees run, and a chasing enemy would follow the player into the pit and die on its
            // spikes: the target gets its health back and is held where it stood until the attack is gone.
            health.PoolCurr() = before;
            for (int frame = 0; frame < 90; ++frame) {
                At(foe) = stand;
                run.Frame();
            }
        }
    }
};

// The Flare's fireball, lightning volley and earth spikes each carry the element they stand for, so
// a shipped enemy and the shipped boss lose health to each of them.
TEST_F(FlareAttacks, EachHurtsAShippedEnemy) {
    Load("Level One");
    Frames(30);
    ExpectEachHurts("EnemyMelee0");
}

TEST_F(FlareAttacks, EachHurtsTheBossOnceItsShieldIsBroken) {
    Load("Throne Room");
    Frames(30);
    ExpectEachHurts("Boss");
}

namespace {

// A staggered enemy's hurt box and the player's hear of the same contact; the swing lands whichever
// of them hears of it first. The collision pass tells the lower id first.
struct SwingCase {
    const char* name;
    // The enemy is made before the player (a lower id: its hurt box hears first) or after it.
    bool enemyFirst;
};
constexpr SwingCase kSwings[] = {{"an enemy made before the player", true}, {"an enemy built after the player", false}};

} // namespace

TEST_F(ShippedCombat, ThePlayersSwingLandsOnAStaggeredEnemyWhicheverHurtBoxHearsFirst) {
    Load("Level One");
    Frames(30);
    for (const SwingCase& c : kSwings) {
        SCOPED_TRACE(c.name);
        unsigned enemy = 0;
        if (c.enemyFirst) {
            // Level One lists the player before its enemies: the player is made again after an enemy.
            const vector2D stand = At(player);
            ecs->DestroyEntity(player);
            enemy = QWEntityFactory::Build(ecs, "EnemyMelee").ID();
            player = QWEntityFactory::Build(ecs, "Player", "Player").ID();
            ASSERT_NE(player, 0u);
            ASSERT_LT(enemy, player) << "the enemy would not hear of the contact first";
            At(player) = stand;
            Frames(30); // the new player lands and stands
        } else {
            enemy = QWEntityFactory::Build(ecs, "EnemyMelee").ID();
            ASSERT_GT(enemy, player);
        }
        ASSERT_NE(enemy, 0u);
        At(enemy) = At(player) + vector2D(40.0f, 0.0f);
        Frames(1);
        StaggerPool& stagger = On<StaggerPool>(enemy);
        stagger.PoolCurr() = stagger.PoolMax();
        HealthPool& health = On<HealthPool>(enemy);
        const float before = health.PoolCurr();
        BehaviourPlayer& hero = On<BehaviourPlayer>(player);
        hero.HitRegistered() = false;
        ASSERT_TRUE(On<Animator>(player).Play("Attack_Release", true, ""));
        CheckCollisions(*ecs);
        EXPECT_TRUE(hero.HitRegistered());
        EXPECT_TRUE(On<BehaviourEnemy>(enemy).UnitIsHurt()) << "the staggered enemy was not reached";
        EXPECT_FLOAT_EQ(Stored(health), before - hero.Damage()) << "the swing did not land";
        ecs->DestroyEntity(enemy);
        Frames(1);
    }
}

// The player's aura is the one of the element it holds: the Powerless player of each level wears
// the Powerless particles, not another element's.
TEST_F(ShippedCombat, ThePlayersAuraFollowsItsElementInEveryLevel) {
    Load("Level One");
    for (const char* package : {"Level One", "Level Two", "Throne Room"}) {
        SCOPED_TRACE(package);
        if (run.scenes.GetCurrent() != package)
            Switch(package);
        Frames(2);
        BehaviourPlayer& hero = On<BehaviourPlayer>(player);
        ASSERT_EQ(hero.GetElement(), BehaviourUnit::Powerless);
        EXPECT_EQ(On<ParticleEmitter>(player).GetParticleFilename(), "PowerlessAura");
        hero.SetElement(BehaviourUnit::Fire);
        EXPECT_EQ(On<ParticleEmitter>(player).GetParticleFilename(), "FireAura");
        hero.SetElement(BehaviourUnit::Powerless);
        EXPECT_EQ(On<ParticleEmitter>(player).GetParticleFilename(), "PowerlessAura");
    }
}

namespace {

// A hit that takes a pool from `damage - 1` to exactly -1 (the pool's refill request), on the shipped
// hall's player, boss, and an enemy built there. `setUp` arms the hit and answers the pool it lands
// on; the hit lands in the frames that follow (or in the collision pass `setUp` runs itself).
struct LossCase {
    const char* name;
    // The pool's value before the hit.
    float armed;
    std::function<Pool*(ShippedCombat&)> setUp;
};

} // namespace

namespace {

// Damage of the shipped archetypes: the swordsman's swing 10, an arrow 10, an earth spike 15, a
// fireball 20.
const LossCase kLosses[] = {
    {"an enemy's swing on the player", 9.0f,
     [](ShippedCombat& f) -> Pool* {
         const unsigned enemy = QWEntityFactory::Build(f.ecs, "EnemyMelee").ID();
         f.At(enemy) = f.At(f.player) + vector2D(40.0f, 0.0f);
         f.Frames(1);
         HealthPool& health = f.On<HealthPool>(f.player);
         health.PoolCurr() = 9.0f;
         // The swordsman's swing on a frame that hits.
         Animator& animator = f.On<Animator>(enemy);
         animator.Play("Attack", true, "");
         unsigned frame = 0;
         while (frame < 256 && !animator.HasCollidingFrames("Attack", frame, ""))
             ++frame;
         f.On<Sprite>(enemy).FrameIndex() = frame;
         CheckCollisions(*f.ecs);
         return &health;
     }},
    {"an arrow on the player", 9.0f,
     [](ShippedCombat& f) -> Pool* {
         f.On<HealthPool>(f.player).PoolCurr() = 9.0f;
         f.SpawnAt("Arrow", f.player);
         return &f.On<HealthPool>(f.player);
     }},
    {"a boss spell on the player", 14.0f,
     [](ShippedCombat& f) -> Pool* {
         f.On<HealthPool>(f.player).PoolCurr() = 14.0f;
         f.SpawnAt("EarthSpike", f.player);
         return &f.On<HealthPool>(f.player);
     }},
    {"a fireball on an enemy", 19.0f,
     [](ShippedCombat& f) -> Pool* {
         const unsigned enemy = QWEntityFactory::Build(f.ecs, "EnemyMelee").ID();
         f.At(enemy) = f.At(f.player) + vector2D(300.0f, 0.0f);
         f.Frames(1);
         f.On<HealthPool>(enemy).PoolCurr() = 19.0f;
         f.SpawnAt("Fireball", enemy);
         return &f.On<HealthPool>(enemy);
     }},
    {"a fireball on the boss's shield", 19.0f,
     [](ShippedCombat& f) -> Pool* {
         const unsigned boss = scenetest::Named(*f.field, "Boss");
         f.On<ShieldPool>(boss).PoolCurr() = 19.0f;
         f.SpawnAt("Fireball", boss);
         return &f.On<ShieldPool>(boss);
     }},
};

} // namespace

// Every way a pool loses to a hit stops at 0: a hit that would land on exactly -1 leaves 0, and the
// pool's next updates do not take it for a refill request.
TEST_F(ShippedCombat, AHitLandingOnMinusOneLeavesZero) {
    Load("Throne Room");
    for (const LossCase& c : kLosses) {
        SCOPED_TRACE(c.name);
        Switch("Throne Room");
        Frames(30);
        On<BehaviourPlayer>(player).SetInvulnerableTime(0.0f);
        Pool* pool = c.setUp(*this);
        ASSERT_NE(pool, nullptr);
        const float armed = c.armed;
        int frames = 0;
        for (; frames < 120 && Stored(*pool) == armed; ++frames)
            run.Frame();
        ASSERT_NE(Stored(*pool), armed) << "the hit did not land in " << frames << " frames";
        Frames(2);
        EXPECT_EQ(Stored(*pool), 0.0f);
    }
}

// The Flare's attack costs half the mana pool. A cost is a loss like a hit: when what is left is one
// less than the cost, the mana stops at 0 and the pool does not take it for a refill request.
TEST_F(ShippedCombat, TheFlaresOwnCostStopsTheManaAtZero) {
    InputBackend::slot.Install(&backend);
    Input::ResetForTests();
    QWControlsManager& controls = run.engine.Add<QWControlsManager>();
    controls.Init();
    Load("Level One");
    Frames(30);
    BehaviourPlayer& hero = On<BehaviourPlayer>(player);
    ManaPool& mana = On<ManaPool>(player);
    ASSERT_EQ(mana.PoolMax(), 100.0f);
    mana.PoolCurr() = 100.0f;
    hero.SetElementUnlocked(BehaviourUnit::Flare, true);
    hero.SetElement(BehaviourUnit::Flare);
    Frames(2);
    ASSERT_EQ(hero.GetElement(), BehaviourUnit::Flare);
    // The Flare drains the mana every frame, before the tree pays for an attack: one frame's drain,
    // read from a small value to keep its bits, is added so that exactly 49 is left to pay 50 from.
    mana.PoolCurr() = 1.0f;
    run.Frame();
    const float drain = 1.0f - Stored(mana);
    ASSERT_GT(drain, 0.0f);
    mana.PoolCurr() = 49.0f + drain;

    constexpr int kAttackButton = 0; // the left mouse button
    Input::Update();
    backend.buttons.insert(kAttackButton);
    ASSERT_TRUE(Input::ControlBindPressed(QWControlsManager::Attack));
    run.Frame();
    Input::Update();
    ASSERT_TRUE(On<Animator>(player).IsCurrentAnim("Attack_Windup"))
        << "the Flare's attack did not start: " << On<Animator>(player).CurrentAnim();
    float most = Stored(mana);
    for (int i = 0; i < 5; ++i) {
        run.Frame();
        most = std::max(most, Stored(mana));
    }
    EXPECT_EQ(most, 0.0f) << "the cost refilled the mana";
}

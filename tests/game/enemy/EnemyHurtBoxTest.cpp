/*
 * Lets the player's moves and projectiles touch an enemy's hurt box and checks the hit, push,
 * damage and element change that follow. A test places overlapping bodies, calls ecs.Init(), sets
 * animation and velocities, and then runs CheckCollisions(), which delivers the contacts. The
 * enemy's stagger pool chooses the outcome: at 100 a contact hurts and pushes it, at 0 it only
 * registers the hit. MeleeFoes is shared between tests, so the fixture adds the enemy finder and
 * takes it out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EnemyWorld.h"
#include "graphics/QWTileLightManager.h"
#include "ecs/QWComponentFactory.h"
#include "world/ColliderHurt.h"
#include "world/CollisionPass.h"

using enemytest::EnemyWorld;

namespace {

// The player's cycles with the end of its swing.
const char* kHeroWithEnd = R"({"SpriteSheet": "Body", "Entry": "none", "Animation": [
    {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
    {"Name": "Dash", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.2, "Bypass": true},
    {"Name": "Attack_Release", "StartingFrame": 7, "FrameCount": 2, "Duration": 0.2, "Bypass": true},
    {"Name": "Attack_End", "StartingFrame": 9, "FrameCount": 1, "Duration": 0.2, "Bypass": true},
    {"Name": "Air_Attack_Impact", "StartingFrame": 10, "FrameCount": 4, "Duration": 0.4, "Bypass": true,
     "CollisionFrames": [12]}]})";

// The player at the origin and an enemy beside it whose hurt boxes overlap; contacts come from the
// store's own collision pass, with the enemy finder registered as the component factory does.
class HurtBox : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        MeleeFoes::Add(&BehaviourEnemy::FindMeleeFoe);
    }
    void TearDown() override {
        // The world is torn down first, while the finder it was used with is still registered.
        world.reset();
        MeleeFoes::Remove(&BehaviourEnemy::FindMeleeFoe);
    }
    // A new world for the next case of a table.
    void Fresh() {
        // Without this reset the assignment below would build the new world while the old one
        // still stands, and destroy the old one afterwards.
        world.reset();
        world = std::make_unique<EnemyWorld>();
        // Written before any player is made, so that the player's cycles include "Attack_End".
        world->dir.Write("Data/Animations/Hero.json", kHeroWithEnd);
    }

    unsigned MakeEnemy(float x, float stagger) {
        const unsigned id = world->MakeEnemy(x, 0.0f);
        // Overrides whatever the pool starts with: the tables use 100 for a staggered enemy and 0
        // for a steady one.
        world->Get<StaggerPool>(id).PoolCurr() = stagger;
        return id;
    }
    // A projectile of that tag over the enemy, flying with `velocity`.
    unsigned MakeProjectile(const char* tag, float x, vector2D velocity) {
        const unsigned id = world->ecs.EManager().Create();
        world->Place(id, x, 0.0f);
        world->Add<Tag>(id).SetTag(tag);
        world->Add<Physics>(id).Velocity() = velocity;
        world->HurtBox(id);
        return id;
    }
    // The force gathered so far. The tests that use it run no frame between the contact and the
    // check, so it is read as the contact left it.
    vector2D Force(unsigned id) { return world->Get<Physics>(id).NetForce(); }

    std::unique_ptr<EnemyWorld> world;
};

// The pushes run into the thousands, where float steps are coarse, so a small absolute tolerance
// takes up the rounding.
void ExpectVector(const vector2D& actual, const vector2D& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1e-2f);
}

// What the enemy's hurt box makes of each of the player's moves.
struct PlayerMoveCase {
    const char* name;
    const char* animation;
    unsigned frame;
    float stagger;
    vector2D playerVelocity;
    // Kept apart from hurt because a steady enemy is hit without being hurt.
    bool hit;
    bool hurt;
    vector2D push;
    // The player's velocity after the contact: a release that hits brings it to 0, a dash goes on
    // at full speed.
    float playerVelocityX;
    // Contacts without effect leave 3 here, as the idle row shows, while the dashes set it to 0.
    int actionState;
    // A hurt enemy stops where it is, except after the release, where the handler ends early.
    float enemyVelocityX;
};

// A dash pushes with ten times the player's velocity, so {300, 400} gives {3000, 4000} and a
// standing dash hurts without pushing. The release and the air impact push sideways, away from the
// player at the origin. "Attack_End" overlaps just the same but no longer hits, and the air impact
// hits on frame 12 alone, the one listed under CollisionFrames.
const PlayerMoveCase kMoves[] = {
    {"release on a staggered enemy",
     "Attack_Release",
     7,
     100.0f,
     {200.0f, 0.0f},
     true,
     true,
     {700.0f, 0.0f},
     0.0f,
     3,
     50.0f},
    {"release on a steady enemy",
     "Attack_Release",
     7,
     0.0f,
     {-200.0f, 0.0f},
     true,
     false,
     {0.0f, 0.0f},
     0.0f,
     3,
     50.0f},
    {"end of the swing", "Attack_End", 9, 100.0f, {200.0f, 0.0f}, false, false, {0.0f, 0.0f}, 200.0f, 3, 50.0f},
    {"dash into a staggered enemy",
     "Dash",
     2,
     100.0f,
     {300.0f, 400.0f},
     true,
     true,
     {3000.0f, 4000.0f},
     300.0f,
     0,
     0.0f},
    {"standing dash", "Dash", 2, 100.0f, {0.0f, 0.0f}, true, true, {0.0f, 0.0f}, 0.0f, 0, 0.0f},
    {"dash into a steady enemy", "Dash", 2, 0.0f, {300.0f, 0.0f}, true, false, {0.0f, 0.0f}, 300.0f, 0, 50.0f},
    {"air impact on its hitting frame",
     "Air_Attack_Impact",
     12,
     100.0f,
     {0.0f, -100.0f},
     true,
     true,
     {7000.0f, 0.0f},
     0.0f,
     3,
     0.0f},
    {"air impact off its hitting frame",
     "Air_Attack_Impact",
     11,
     100.0f,
     {0.0f, -100.0f},
     false,
     false,
     {0.0f, 0.0f},
     0.0f,
     3,
     50.0f},
    {"idle player", "Idle", 0, 100.0f, {0.0f, 0.0f}, false, false, {0.0f, 0.0f}, 0.0f, 3, 50.0f},
};

TEST_F(HurtBox, ThePlayersMovesHitPushAndStopAsTheyShould) {
    for (const PlayerMoveCase& c : kMoves) {
        SCOPED_TRACE(c.name);
        Fresh();
        EnemyWorld& w = *world;
        w.MakeNamedPlayer();
        const unsigned enemy = MakeEnemy(30.0f, c.stagger);
        w.Get<Physics>(enemy).Velocity().x = 50.0f;
        w.ecs.Init();
        // Charge, animation and velocity are set after Init() and no frame follows, so the
        // collision pass meets exactly these values.
        w.Player().SetCharge(2.0f);
        w.PlayerPlays(c.animation, c.frame);
        w.Get<Physics>(w.player).Velocity() = c.playerVelocity;

        CheckCollisions(w.ecs);

        BehaviourEnemy& e = w.Enemy(enemy);
        EXPECT_EQ(e.GetHit(), c.hit);
        EXPECT_EQ(e.UnitIsHurt(), c.hurt);
        ExpectVector(Force(enemy), c.push);
        EXPECT_FLOAT_EQ(w.Get<Physics>(w.player).Velocity().x, c.playerVelocityX);
        EXPECT_EQ(e.GetActionState(), c.actionState);
        EXPECT_FLOAT_EQ(w.Get<Physics>(enemy).Velocity().x, c.enemyVelocityX);
    }
}

TEST_F(HurtBox, ThePlayersSwingReachesTheEnemyThroughTheRegisteredFinder) {
    QWComponentFactory factory;
    // Takes out the finder that SetUp() added, so that a hit can come only from the one the
    // factory registers in Init().
    MeleeFoes::Remove(&BehaviourEnemy::FindMeleeFoe);
    factory.Init();
    world->MakeNamedPlayer();
    const unsigned enemy = MakeEnemy(30.0f, 0.0f);
    world->ecs.Init();
    world->Frame(1.0f / 60.0f);
    // A charge of 2 adds 0.35 x 2 = 0.7 to each amount, which makes 10.7 damage and 5.7 stagger.
    world->Player().SetCharge(2.0f);
    world->PlayerPlays("Attack_Release", 7);

    CheckCollisions(world->ecs);

    // Damage 10 and stagger 5, each raised by 0.35 x the charge.
    EXPECT_FLOAT_EQ(world->Get<HealthPool>(enemy).PoolCurr(), 80.0f - 10.7f);
    EXPECT_FLOAT_EQ(world->Get<StaggerPool>(enemy).PoolCurr(), 5.7f);
    // Both sides have to know of the contact: the player that its swing landed, the enemy that it
    // was hit.
    EXPECT_TRUE(world->Player().HitRegistered());
    EXPECT_TRUE(world->Enemy(enemy).GetHit());
}

TEST_F(HurtBox, AnEnemyChangingElementIgnoresContacts) {
    world->MakeNamedPlayer();
    const unsigned enemy = MakeEnemy(30.0f, 100.0f);
    world->ecs.Init();
    // A dash hurts and pushes a staggered enemy in the table above, so this flag alone makes the
    // difference here.
    world->Enemy(enemy).mIsTransforming = true;
    world->PlayerPlays("Dash", 2);
    world->Get<Physics>(world->player).Velocity() = vector2D(300.0f, 0.0f);
    CheckCollisions(world->ecs);
    EXPECT_FALSE(world->Enemy(enemy).GetHit());
    EXPECT_FALSE(world->Enemy(enemy).UnitIsHurt());
    ExpectVector(Force(enemy), vector2D());
    EXPECT_FLOAT_EQ(world->Get<HealthPool>(enemy).PoolCurr(), 80.0f);
}

// The player's projectiles, far from the player: the beam pushes backwards, the fireball stops and is
// spent, the wisp pushes away from the player and strips the element.
struct ProjectileCase {
    const char* name;
    const char* tag;
    vector2D velocity;
    // Positive faces left and negative faces right. The beam's push depends on it, as backwards
    // means against the facing: 128 gives +10000 and -128 gives -10000.
    float enemyScaleX;
    float stagger;
    bool hurt;
    vector2D push;
    int actionState;
    BehaviourUnit::Elements element;
};

// The fireball pushes with twenty times its own velocity: {-400, 300} gives {-8000, 6000}. A
// steady enemy takes no push from any of the three, and a wisp strips the element only from a
// staggered one.
const ProjectileCase kProjectiles[] = {
    {"beam on an enemy facing left",
     "Lightning",
     {0.0f, 0.0f},
     128.0f,
     100.0f,
     true,
     {10000.0f, 0.0f},
     3,
     BehaviourUnit::Fire},
    {"beam on an enemy facing right",
     "Lightning",
     {0.0f, 0.0f},
     -128.0f,
     100.0f,
     true,
     {-10000.0f, 0.0f},
     3,
     BehaviourUnit::Fire},
    {"beam on a steady enemy", "Lightning", {0.0f, 0.0f}, 128.0f, 0.0f, false, {0.0f, 0.0f}, 3, BehaviourUnit::Fire},
    {"fireball on a staggered enemy",
     "Fireball",
     {-400.0f, 300.0f},
     128.0f,
     100.0f,
     true,
     {-8000.0f, 6000.0f},
     0,
     BehaviourUnit::Fire},
    {"fireball on a steady enemy",
     "Fireball",
     {-400.0f, 300.0f},
     128.0f,
     0.0f,
     false,
     {0.0f, 0.0f},
     0,
     BehaviourUnit::Fire},
    {"wisp on a staggered enemy",
     "Wisp",
     {0.0f, 0.0f},
     128.0f,
     100.0f,
     true,
     {10000.0f, 0.0f},
     0,
     BehaviourUnit::Powerless},
    {"wisp on a steady enemy", "Wisp", {0.0f, 0.0f}, 128.0f, 0.0f, false, {0.0f, 0.0f}, 0, BehaviourUnit::Fire},
};

TEST_F(HurtBox, ProjectilesPushSpendAndStripAsTheyShould) {
    for (const ProjectileCase& c : kProjectiles) {
        SCOPED_TRACE(c.name);
        Fresh();
        QWTileLightManager lights;
        // The engine is handed the address of a local object, so the world must not use it beyond
        // this pass of the loop.
        QWEngine::Instance().Add(&lights, QWTileLightManager::Name());
        lights.Init();
        world->MakeNamedPlayer();
        // Out of the player's reach, and to its right, so a push away from the player points to
        // +x.
        const unsigned enemy = MakeEnemy(1000.0f, c.stagger);
        world->Get<Transform>(enemy).Scale().x = c.enemyScaleX;
        const unsigned shot = MakeProjectile(c.tag, 1000.0f, c.velocity);
        world->ecs.Init();
        // Gives the wisp an element to strip; with Powerless from the start its two rows would
        // look the same.
        world->Enemy(enemy).SetElement(BehaviourUnit::Fire);

        CheckCollisions(world->ecs);

        BehaviourEnemy& e = world->Enemy(enemy);
        EXPECT_TRUE(e.GetHit());
        EXPECT_EQ(e.UnitIsHurt(), c.hurt);
        ExpectVector(Force(enemy), c.push);
        EXPECT_EQ(e.GetActionState(), c.actionState);
        EXPECT_EQ(e.GetElement(), c.element);
        // The light has to follow the element, so a stripped enemy glows as Powerless and the
        // others still as Fire.
        EXPECT_EQ(world->Get<TileLight>(enemy).CurrentLight(), BehaviourEnemy::ElementSetName(c.element));
        if (std::string(c.tag) == "Fireball") {
            EXPECT_FALSE(world->Get<ColliderHurt>(shot).IsActive());
            // The push was taken from the fireball's velocity, so it has to be worked out before
            // the contact stops the shot. Both fireball rows come here: it is spent on a steady
            // enemy as well.
            EXPECT_EQ(world->Get<Physics>(shot).Velocity().x, 0.0f);
        }
        // Only a wisp that hurts changes the element, so only then does the animator move to the
        // other sheet.
        if (std::string(c.tag) == "Wisp" && c.hurt) {
            EXPECT_EQ(world->Get<Animator>(enemy).SpriteSheet(), "Powerless");
        }
        // The world goes before the lights are shut down and leave scope. Left to the next Fresh()
        // or to TearDown(), it would outlive the manager its entities use.
        world.reset();
        lights.Shutdown();
    }
}

} // namespace

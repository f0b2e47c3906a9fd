#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BossWorld.h"
#include "behaviour_tree/BehaviourTree.h"
#include "core/EventList.h"
#include "support/LogCapture.h"
#include "support/StoreTest.h"
#include "world/CollisionPass.h"

using namespace bosstest;

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The boss at the origin of the player's world, the player placed by the test.
class BossFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeNamedPlayer();
        boss = world.MakeBoss(0.0f, 0.0f);
    }
    void PlacePlayer(float x, float y) { world.At(world.player) = vector2D(x, y); }
    // The player 1000 units from the boss at `degrees` (y up).
    void PlayerAtAngle(float degrees) {
        // Level on the left exactly (the sine of pi in floats is not 0).
        if (degrees == 180.0f)
            return PlacePlayer(-1000.0f, 0.0f);
        PlacePlayer(1000.0f * std::cos(degrees * kRadiansPerDegree), 1000.0f * std::sin(degrees * kRadiansPerDegree));
    }
    BehaviourBoss& Boss() { return world.Boss(boss); }
    float& ScaleX() { return world.Get<Transform>(boss).Scale().x; }

    BossWorld world;
    unsigned boss = 0;
};

class BossStore : public qwtest::StoreTest {};

// A pool's value as stored, without the clamp of PoolCurr().
float Stored(const Pool& pool) { return pool.PoolCurr(); }

std::string Written(const Behaviour& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    return buffer.GetString();
}

} // namespace

// The player's angle picks the direction suffix and the mirroring; a later band never hides an earlier
// one, angles that fit no band (0 to 30, above 150) keep the suffix and the mirroring as they were.
TEST_F(BossFixture, FacingSuffixFollowsThePlayerAngleBands) {
    enum Scale { Positive, Negative, Kept };
    struct Case {
        float angle;
        const char* suffix;
        Scale scale;
    };
    const Case kCases[] = {
        {-90.0f, "_Forward", Kept},
        {-100.0f, "_Forward", Kept},
        {-79.0f, "_3/4", Negative},
        {-179.99f, "_Side", Positive},
        {-150.01f, "_Side", Positive},
        {-149.99f, "_3/4", Positive},
        {-110.01f, "_3/4", Positive},
        {-109.99f, "_Forward", Kept},
        {-80.01f, "_Forward", Kept},
        {-79.99f, "_3/4", Negative},
        {-30.01f, "_3/4", Negative},
        {-29.99f, "_Side", Negative},
        {-0.01f, "_Side", Negative},
        {30.01f, "_3/4_Backwards", Negative},
        {79.99f, "_3/4_Backwards", Negative},
        {80.01f, "_Backwards", Kept},
        {109.99f, "_Backwards", Kept},
        {110.01f, "_3/4_Backwards", Positive},
        {149.99f, "_3/4_Backwards", Positive},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.angle);
        for (float start : {128.0f, -128.0f}) {
            ScaleX() = start;
            PlayerAtAngle(c.angle);
            Boss().LocatePlayer();
            EXPECT_NEAR(Boss().PlayerAngle(), c.angle, 1e-3f);
            Boss().UpdateFacingSuffix();
            EXPECT_EQ(Boss().FacingSuffix(), c.suffix);
            const float expected = c.scale == Positive ? 128.0f : c.scale == Negative ? -128.0f : start;
            EXPECT_EQ(ScaleX(), expected) << "from " << start;
        }
    }
    // Outside every band: the suffix and the mirroring stay.
    for (float angle : {180.0f, 0.0f, 15.0f, 29.99f, 150.01f}) {
        SCOPED_TRACE(angle);
        PlayerAtAngle(-79.0f);
        Boss().LocatePlayer();
        Boss().UpdateFacingSuffix();
        ASSERT_EQ(ScaleX(), -128.0f);
        PlayerAtAngle(angle);
        Boss().LocatePlayer();
        Boss().UpdateFacingSuffix();
        EXPECT_EQ(Boss().FacingSuffix(), "_3/4");
        EXPECT_EQ(ScaleX(), -128.0f);
    }
    // Level on the left is exactly 180 degrees.
    PlacePlayer(-300.0f, 0.0f);
    Boss().LocatePlayer();
    EXPECT_FLOAT_EQ(Boss().PlayerAngle(), 180.0f);
    EXPECT_FLOAT_EQ(Boss().PlayerDistance(), 300.0f);
    EXPECT_EQ(Boss().GetFacing(), 0);
}

// LocatePlayer records distance, angle, last seen position and side; without a "Player" nothing moves.
TEST_F(BossFixture, LocatePlayerRecordsThePlayerOrNothing) {
    PlacePlayer(30.0f, -40.0f);
    Boss().LocatePlayer();
    EXPECT_FLOAT_EQ(Boss().PlayerDistance(), 50.0f);
    EXPECT_EQ(Boss().GetLastSeenPlayerPos(), vector2D(30.0f, -40.0f));
    EXPECT_EQ(Boss().GetFacing(), 1);

    BossWorld alone;
    BehaviourBoss& lonely = alone.Boss(alone.MakeBoss(0.0f, 0.0f));
    lonely.SetFacing(1);
    lonely.LocatePlayer();
    EXPECT_FLOAT_EQ(lonely.PlayerDistance(), 0.0f);
    EXPECT_EQ(lonely.GetFacing(), 1);
    EXPECT_FALSE(lonely.PlayerInAttackRange());
    EXPECT_EQ(lonely.PlayerBeyondDetectRange(), 0);
}

// The boss measures its reach in a straight line; an ordinary enemy only across.
TEST_F(BossFixture, AttackRangeIsTheStraightLineDistance) {
    const unsigned grunt = world.ecs.EManager().Create();
    world.Place(grunt, 0.0f, 0.0f);
    world.Add<BehaviourEnemy>(grunt, R"({"AttackRange": 50})");
    struct Case {
        float x, y, range;
        bool boss, enemy;
    };
    const Case kCases[] = {
        {30.0f, 40.0f, 50.0f, true, true},  // 50 away: in range at 50
        {30.0f, 40.0f, 49.9f, false, true}, // across only 30
        {-30.0f, -40.0f, 50.0f, true, true}, {0.0f, 60.0f, 50.0f, false, true}, {60.0f, 0.0f, 50.0f, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " range " << c.range);
        PlacePlayer(c.x, c.y);
        Boss().mAttackRange = c.range;
        world.Get<BehaviourEnemy>(grunt).mAttackRange = c.range;
        BehaviourEnemy& asEnemy = Boss();
        EXPECT_EQ(asEnemy.PlayerInAttackRange(), c.boss);
        EXPECT_EQ(world.Get<BehaviourEnemy>(grunt).PlayerInAttackRange(), c.enemy);
    }
    PlacePlayer(-601.0f, 500.0f);
    EXPECT_EQ(Boss().PlayerBeyondDetectRange(), 1);
    PlacePlayer(600.0f, 500.0f);
    EXPECT_EQ(Boss().PlayerBeyondDetectRange(), 0);
}

// Every spell starts not ready; a copy (an archetype's clone) starts without the map, and Init fills
// it again without undoing what the tree set.
TEST_F(BossFixture, SpellsAreNotReadyAfterInit) {
    world.Start();
    for (SPELL spell : {SPELL::Earth, SPELL::Lightning, SPELL::Fire, SPELL::Powerless})
        EXPECT_FALSE(Boss().IsSpellReady(spell)) << static_cast<int>(spell);
    EXPECT_EQ(Boss().SpellReadyMap().size(), 4u);
    Boss().SetSpellReady(SPELL::Fire, true);
    EXPECT_TRUE(Boss().IsSpellReady(SPELL::Fire));
    Boss().Init();
    EXPECT_TRUE(Boss().IsSpellReady(SPELL::Fire));

    BehaviourBoss copy(Boss());
    EXPECT_TRUE(copy.SpellReadyMap().empty());
    EXPECT_FALSE(copy.IsSpellReady(SPELL::Fire));
    EXPECT_EQ(copy.SpellReadyMap().size(), 1u);
}

// In the Idle action the boss holds the idle pose of its facing while its shield stands; without a
// shield it does not. Busy with another animation in any action but a spell cast, it follows the
// player's angle each frame.
TEST_F(BossFixture, UpdateHoldsTheIdlePoseOrFollowsThePlayer) {
    world.Start();
    Animator& animator = world.Get<Animator>(boss);
    PlayerAtAngle(-90.0f);
    Boss().SetActiveAction(BossState::Hover);
    animator.Play("Stopping", true);
    world.Step(kDt);
    EXPECT_EQ(Boss().FacingSuffix(), "_Forward");
    EXPECT_NEAR(Boss().PlayerAngle(), -90.0f, 1e-3f);

    // In a spell cast the boss keeps its angle.
    Boss().SetActiveAction(BossState::Spellcast);
    PlayerAtAngle(-79.0f);
    world.Step(kDt);
    EXPECT_NEAR(Boss().PlayerAngle(), -90.0f, 1e-3f);

    Boss().SetActiveAction(BossState::Idle);
    animator.ResetCurrentAnim();
    world.Step(kDt);
    EXPECT_EQ(animator.CurrentAnim(), "Idle_Forward");
    EXPECT_EQ(animator.CurrentSheet(), "Powerless");

    Boss().SetElement(BehaviourUnit::Fire);
    world.Step(kDt);
    EXPECT_EQ(animator.CurrentAnim(), "Idle_Forward");
    EXPECT_EQ(animator.CurrentSheet(), "Fire");

    world.Get<ShieldPool>(boss).PoolCurr() = 0.0f;
    animator.ResetCurrentAnim();
    world.Step(kDt);
    EXPECT_EQ(animator.CurrentAnim(), "");
}

// The player's swing reaches the boss through the melee finders and the enemy intake: the shield takes
// the hits first (a Powerless hit counts double), then the health; each swing lands once whichever
// hurt box hears of the contact first.
TEST(BossShield, TheShieldTakesThePlayersSwingsBeforeTheHealth) {
    for (bool bossFirst : {true, false}) {
        SCOPED_TRACE(bossFirst ? "boss created before the player" : "player created before the boss");
        BossWorld world;
        unsigned boss = 0;
        if (bossFirst)
            boss = world.MakeBoss(20.0f, 0.0f, 25.0f);
        world.MakeNamedPlayer();
        if (!bossFirst)
            boss = world.MakeBoss(20.0f, 0.0f, 25.0f);
        world.Start();
        BehaviourBoss& behaviour = world.Boss(boss);
        // Damage 10 (+ 0.35 x charge 0): 20 a swing on the shield; the shield falls to -15, which the
        // next look at it clamps to 0.
        const float expected[][2] = {{5.0f, 200.0f}, {0.0f, 200.0f}, {0.0f, 180.0f}};
        for (const auto& after : expected) {
            world.Player().HitRegistered() = false;
            world.Get<Physics>(world.player).Velocity() = vector2D(40.0f, 0.0f);
            world.PlayerPlays("Attack_Release");
            world.Step(kDt);
            world.Step(kDt);
            EXPECT_FLOAT_EQ(Stored(world.Get<ShieldPool>(boss)), after[0]);
            EXPECT_FLOAT_EQ(Stored(world.Get<HealthPool>(boss)), after[1]);
            EXPECT_TRUE(behaviour.GetHit());
            behaviour.SetHit(false);
        }
        // The shield is gone: the swing stops the player and hurts the boss.
        EXPECT_TRUE(behaviour.UnitIsHurt());
        EXPECT_EQ(world.Get<Physics>(world.player).Velocity().x, 0.0f);
    }
}

// A Fire shot of the player goes through the same intake: the shield takes it at face value.
TEST(BossShield, AFireballIsStoppedAndTakenByTheShield) {
    BossWorld world;
    world.MakeNamedPlayer();
    const unsigned boss = world.MakeBoss(400.0f, 0.0f, 50.0f);
    const unsigned shot = world.MakeShot(400.0f, 0.0f, "Fireball");
    world.Add<BehaviourAbility>(shot, R"({"damage": 8, "stagger": 2, "element": 1})");
    world.Get<Physics>(shot).Velocity() = vector2D(300.0f, 0.0f);
    world.Start();
    EXPECT_FLOAT_EQ(world.Get<ShieldPool>(boss).PoolCurr(), 42.0f);
    EXPECT_FLOAT_EQ(world.Get<HealthPool>(boss).PoolCurr(), 200.0f);
    EXPECT_TRUE(world.Boss(boss).GetHit());
    EXPECT_FALSE(world.Get<ColliderHurt>(shot).IsActive());
    EXPECT_EQ(world.Get<Physics>(shot).Velocity().x, 0.0f);
}

// Write gives the type, the enemy's keys and the boss's weights and caps; reading that back gives the
// same text. Weights are whole numbers (40.9 reads as 40); a weight of the wrong type is reported
// and left out.
TEST_F(BossStore, WriteReadRoundTripKeepsEveryKey) {
    const unsigned first = Entity();
    qwtest::LogCapture logCapture;
    BehaviourBoss& boss = qwtest::AddFromJson<BehaviourBoss>(ecs, first, R"({"speed": 3, "DetectRange": 600,
        "ChaseRange": 500, "AttackRange": 90, "Speed": 110, "ChaseSpeed": 210, "Damage": 14, "Strength": 4,
        "AttackSpeed": 1.5, "TransformChanceNone": 70, "TransformChanceFire": 10, "TransformChanceEarth": 10,
        "TransformChanceLightning": 10, "IdleChance": 40.9, "HoverChance": 30, "SpellcastChance": 30,
        "ActionMaxChance": 100, "EarthChance": 20, "LightningChance": "many", "FireChance": 40,
        "PowerlessChance": 40, "SpellMaxChance": 100})");
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("\"LightningChance\""), std::string::npos) << out;
    EXPECT_EQ(boss.ActionBin().GetItemWeight(BossState::Idle), 40.0f);
    EXPECT_FALSE(boss.SpellBin().HasItem(SPELL::Lightning));

    const std::string text = Written(boss);
    for (const char* key : {"\"type\": \"BehaviourBoss\"",
                            "\"speed\"",
                            "\"DetectRange\": 600",
                            "\"ChaseRange\"",
                            "\"AttackRange\": 90",
                            "\"Speed\"",
                            "\"ChaseSpeed\"",
                            "\"Damage\": 14",
                            "\"Strength\"",
                            "\"AttackSpeed\"",
                            "\"TransformChanceNone\": 70",
                            "\"TransformChanceFire\"",
                            "\"TransformChanceEarth\"",
                            "\"TransformChanceLightning\"",
                            "\"IdleChance\": 40",
                            "\"HoverChance\": 30",
                            "\"SpellcastChance\": 30",
                            "\"ActionMaxChance\": 100",
                            "\"EarthChance\": 20",
                            "\"FireChance\": 40",
                            "\"PowerlessChance\": 40",
                            "\"SpellMaxChance\": 100"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
    EXPECT_EQ(text.find("LightningChance\""), std::string::npos) << text;

    BehaviourBoss& back = qwtest::AddFromJson<BehaviourBoss>(ecs, Entity(), text);
    EXPECT_EQ(Written(back), text);
    EXPECT_TRUE(back == boss);
    EXPECT_EQ(back.SpellBin().GetMaxValue(), 100);
    back.ActionBin().AddToItem(BossState::Hover, 5);
    EXPECT_FALSE(back == boss);
}

// The boss becomes its tree's unit and lets go of it when it shuts down; unlike an enemy it leaves its
// health alone on a restart of the main game.
TEST(BossLifecycle, TreeUnitAndNoRestartRefill) {
    BossWorld world;
    const unsigned boss = world.MakeBoss(0.0f, 0.0f);
    BehaviourTree& tree = world.Add<BehaviourTree>(boss);
    world.ecs.Init();
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, &world.Boss(boss));
    world.Get<HealthPool>(boss).PoolCurr() = 12.0f;
    EventList::RestartMainGameEvent().Invoke(0);
    EXPECT_EQ(world.Get<HealthPool>(boss).PoolCurr(), 12.0f);
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetEnemy" + std::to_string(boss)));
    world.Boss(boss).Shutdown();
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, nullptr);
}

// The boss's hurt box: it takes no push; a swing, dash or hitting air attack marks the hit, a swing on
// a boss without shield stops the player and hurts the boss, and the boss stops when its own swing
// connects with an open player, whichever hurt box hears of the contact first.
TEST(BossHurtBox, ContactsMarkHitsAndStopTheBossOnItsOwnSwing) {
    struct Case {
        const char* name;
        const char* playerAnim;
        unsigned playerFrame;
        float shield;
        bool bossSwings;
        float invulnerable;
        bool hit, hurt, bossStopped, playerStopped;
        bool bossFirst = false;
    };
    const Case kCases[] = {
        {"swing on the shield", "Attack_Release", 7, 50.0f, false, 0.0f, true, false, false, false},
        {"swing without shield", "Attack_Release", 7, 0.0f, false, 0.0f, true, true, false, true},
        {"dash", "Dash", 2, 50.0f, false, 0.0f, true, false, false, false},
        {"air attack on its hitting frame", "Air_Attack_Impact", 12, 50.0f, false, 0.0f, true, false, false, false},
        {"air attack off its hitting frame", "Air_Attack_Impact", 11, 50.0f, false, 0.0f, false, false, false, false},
        {"the boss's swing meets an open player", "Idle", 0, 50.0f, true, 0.0f, false, false, true, false},
        {"the same, the boss told first", "Idle", 0, 50.0f, true, 0.0f, false, false, true, false, true},
        {"the boss's swing meets an invulnerable player", "Idle", 0, 50.0f, true, 1.0f, false, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossWorld world;
        const unsigned boss = c.bossFirst ? world.MakeBoss(20.0f, 0.0f, c.shield) : 0;
        world.MakeNamedPlayer();
        const unsigned bossId = c.bossFirst ? boss : world.MakeBoss(20.0f, 0.0f, c.shield);
        world.Start();
        BehaviourBoss& behaviour = world.Boss(bossId);
        world.Player().SetInvulnerableTime(c.invulnerable);
        world.Player().HitRegistered() = true; // the swing's damage is not what this test watches
        world.Get<Physics>(bossId).Velocity() = vector2D(30.0f, 5.0f);
        world.Get<Physics>(world.player).Velocity() = vector2D(40.0f, 0.0f);
        if (c.bossSwings)
            world.FoeAttacks(bossId, 12);
        world.PlayerPlays(c.playerAnim, c.playerFrame);
        CheckCollisions(world.ecs);
        EXPECT_EQ(behaviour.GetHit(), c.hit);
        EXPECT_EQ(behaviour.UnitIsHurt(), c.hurt);
        EXPECT_EQ(world.Get<Physics>(bossId).Velocity() == vector2D(), c.bossStopped);
        EXPECT_EQ(world.Get<Physics>(world.player).Velocity().x == 0.0f, c.playerStopped);
        EXPECT_EQ(world.Get<Physics>(bossId).NetForce(), vector2D());
    }
}

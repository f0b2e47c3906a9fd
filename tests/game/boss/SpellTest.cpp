#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BossWorld.h"
#include "core/Random.h"
#include "world/CollisionPass.h"
#include "support/LogCapture.h"

using namespace bosstest;

namespace {

constexpr const char* kStationary = R"({"Curr": -1, "Next": 0, "damage": 15, "element": 3, "lifeTime": %LIFE%,
    "SFX_Spawn": "PLAY_SPELL_SPAWN", "SFX_Hit": "PLAY_SPELL_HIT"})";

std::string StationaryKeys(float life) {
    std::string text = kStationary;
    text.replace(text.find("%LIFE%"), 6, std::to_string(life));
    return text;
}

std::string Written(const Behaviour& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    return buffer.GetString();
}

int gDraw = 0;
int FixedDraw() { return gDraw; }

// The engine's draws come from `gDraw` while the object lives.
struct FixedDraws {
    explicit FixedDraws(int draw) {
        gDraw = draw;
        Random::SetDrawSource(&FixedDraw);
    }
    ~FixedDraws() { Random::SetDrawSource(nullptr); }
};

} // namespace

// A spell touching the player on a hitting frame costs health, pushes the player away (not an Earth
// player), starts the player's invulnerability and ends the spell; on other frames, in Flare or while
// invulnerable, nothing happens. The spike stops its spawn sound and posts its hit sound once.
TEST(BossSpellHit, HurtsThePlayerOnlyOnHittingFramesAndWhenOpen) {
    struct Case {
        const char* name;
        Elements element;
        float invulnerable;
        bool attacking; // "Attack" (hitting frames) rather than "Windup"
        float health;
        bool pushed;
        bool dies;
    };
    const Case kCases[] = {
        {"Powerless player, hitting frame", BehaviourUnit::Powerless, 0.0f, true, 85.0f, true, true},
        {"Fire player, hitting frame", BehaviourUnit::Fire, 0.0f, true, 85.0f, true, true},
        {"Earth player: no push", BehaviourUnit::Earth, 0.0f, true, 85.0f, false, true},
        {"Flare player: never hurt", BehaviourUnit::Flare, 0.0f, true, 100.0f, false, false},
        {"invulnerable player", BehaviourUnit::Powerless, 0.5f, true, 100.0f, false, false},
        {"windup does not hit", BehaviourUnit::Powerless, 0.0f, false, 100.0f, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossWorld world;
        world.MakeNamedPlayer();
        const unsigned spike = world.MakeSpell<BehaviourEarthSpike>(-10.0f, 0.0f, StationaryKeys(2.0f));
        world.Start();
        world.Player().mElement = c.element;
        world.Player().SetInvulnerableTime(c.invulnerable);
        world.Get<Physics>(world.player).NetForce() = vector2D();
        QWSound::ResetForTests();
        if (c.attacking)
            world.Get<Animator>(spike).Play("Attack", true);
        CheckCollisions(world.ecs);

        EXPECT_FLOAT_EQ(world.Health().PoolCurr(), c.health);
        EXPECT_EQ(world.Get<Physics>(world.player).NetForce().x > 0.0f, c.pushed);
        EXPECT_EQ(world.Dying(spike), c.dies);
        EXPECT_EQ(QWSound::CountPosted("PLAY_SPELL_HIT"), c.dies ? 1u : 0u);
        EXPECT_EQ(QWSound::CountPosted("STOP_SPELL_SPAWN"), c.dies ? 1u : 0u);
        if (c.dies) {
            EXPECT_FLOAT_EQ(world.Player().mInvulnerableTime, c.pushed ? 1.5f : 0.0f);
            EXPECT_EQ(world.Player().UnitIsHurt(), c.pushed);
            // Dying, the spike does not hit again.
            world.Player().SetInvulnerableTime(0.0f);
            CheckCollisions(world.ecs);
            EXPECT_FLOAT_EQ(world.Health().PoolCurr(), c.health);
            EXPECT_EQ(QWSound::CountPosted("PLAY_SPELL_HIT"), 1u);
        }
    }
}

// The spike winds up, strikes, holds its last frame for its life time (counted once "Attack" has run:
// 2 s after the 0.5 s strike), dies and is removed.
TEST(BossEarthSpike, LivesItsLifeTimeAfterItsStrike) {
    BossWorld world;
    world.MakeNamedPlayer();
    const unsigned spike = world.MakeSpell<BehaviourEarthSpike>(1000.0f, 0.0f, StationaryKeys(2.0f));
    world.Start();
    EXPECT_TRUE(world.Get<Animator>(spike).IsCurrentAnim("Windup"));
    EXPECT_EQ(QWSound::CountPosted("PLAY_SPELL_SPAWN"), 1u);
    world.StepUntil([&] { return world.Get<Animator>(spike).IsCurrentAnim("Attack"); }, 1.0f);
    const float tookToDie = world.StepUntil([&] { return world.Dying(spike); }, 5.0f);
    EXPECT_NEAR(tookToDie, 2.5f, 3.0f * kDt);
    EXPECT_EQ(QWSound::CountPosted("STOP_SPELL_SPAWN"), 1u);
    const float tookToGo = world.StepUntil([&] { return world.Gone(spike); }, 1.0f);
    EXPECT_NEAR(tookToGo, 0.1f, 3.0f * kDt);
}

// A trap lives a whole number of seconds from 3 up to its configured life time, drawn from the
// engine's random source, and counted from the end of its windup. A configured life below 3 (the draw
// would divide by zero or a negative number) counts as 3, with one line. A dying trap no longer hurts.
TEST(BossLightningTrap, DrawsItsLifeFromThreeSecondsUp) {
    struct Case {
        float configured;
        int draw;
        float life;
        bool reported;
    };
    const Case kCases[] = {
        {3.0f, 12345, 3.0f, false}, {5.0f, 0, 3.0f, false}, {5.0f, 1, 4.0f, false}, {5.0f, 2, 5.0f, false},
        {5.9f, 5, 5.0f, false},     {2.0f, 7, 3.0f, true},  {0.0f, 7, 3.0f, true},  {-4.0f, 7, 3.0f, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.configured << " draw " << c.draw);
        FixedDraws draws(c.draw);
        BossWorld world;
        world.MakeNamedPlayer();
        const unsigned trap = world.MakeSpell<BehaviourLightningTraps>(1000.0f, 0.0f, StationaryKeys(c.configured));
        qwtest::LogCapture logCapture;
        world.Start();
        const std::string out = logCapture.Take();
        EXPECT_EQ(out.find("\"lifeTime\" below 3") != std::string::npos, c.reported) << out;
        EXPECT_FLOAT_EQ(world.Get<BehaviourLightningTraps>(trap).GetLifetime(), c.life);

        world.StepUntil([&] { return world.Get<Animator>(trap).IsCurrentAnim("Attack"); }, 1.0f);
        const float lived = world.StepUntil([&] { return world.Dying(trap); }, 10.0f);
        EXPECT_NEAR(lived, c.life, 2.0f * kDt);
        world.Step(kDt);
        EXPECT_FALSE(world.Get<ColliderHurt>(trap).IsActive());
    }
}

// A fire volley steers towards its target with a strength that rises as its homing timer runs down: not
// at all on its first frame with the timer at 2, about a third of the way per frame once it is spent.
TEST(BossFireVolley, SteersHarderAsItsHomingTimerRunsDown) {
    BossWorld world;
    world.MakeNamedPlayer();
    const auto volley = [&](float homing) {
        const unsigned id = world.MakeSpell<BehaviourFireVolley>(0.0f, 1000.0f,
                                                                 R"({"Curr": -1, "Next": 0,
            "damage": 10, "speed": 300, "lifeTime": 5, "homingtimer": )" +
                                                                     std::to_string(homing) + "}");
        world.Get<BehaviourFireVolley>(id).SetTarget(vector2D(5000.0f, 1000.0f));
        world.Get<Physics>(id).Velocity() = vector2D(0.0f, 200.0f);
        return id;
    };
    const unsigned fresh = volley(2.0f);
    const unsigned spent = volley(0.0f);
    world.ecs.Init();
    world.Frame(kDt);
    EXPECT_EQ(world.Get<Physics>(fresh).Velocity(), vector2D(0.0f, 200.0f));
    // 0.345 of the way from (0, 200) to (300, 0).
    EXPECT_NEAR(world.Get<Physics>(spent).Velocity().x, 103.6f, 0.5f);
    EXPECT_NEAR(world.Get<Physics>(spent).Velocity().y, 130.9f, 0.5f);

    // The share of the gap to (speed x direction) closed each frame rises with every frame of the
    // first second (later the gap is too small to measure it well).
    float lastShare = 0.0f;
    for (int i = 0; i < 60; ++i) {
        const vector2D before = world.Get<Physics>(fresh).Velocity();
        vector2D toTarget = vector2D(5000.0f, 1000.0f) - world.At(fresh);
        const vector2D gap = toTarget.Normalize() * 300.0f - before;
        world.Frame(kDt);
        const float share = (world.Get<Physics>(fresh).Velocity() - before).Length() / gap.Length();
        EXPECT_GT(share, lastShare) << "frame " << i;
        EXPECT_LT(share, 0.1f) << "frame " << i;
        lastShare = share;
    }
    // The rotation follows the flight.
    const vector2D v = world.Get<Physics>(fresh).Velocity();
    EXPECT_NEAR(world.Get<Transform>(fresh).Rotation(), std::atan2(v.y, v.x) * 57.29578f, 2.0f);
}

// The volley dies at rest, on arrival within 50 units, or when its life time, which runs once its homing
// is over, is spent; between 50 and 100 units it flies straight on.
TEST(BossFireVolley, EndsOnArrivalStandstillOrLifeTime) {
    struct Case {
        const char* name;
        float distance;     // to the target, along x
        float speed;        // the start velocity along x
        float homing, life; // seconds
        float diesAfter;    // -1: still flying after the first frame
    };
    const Case kCases[] = {
        {"at rest", 1000.0f, 0.0f, 1.0f, 5.0f, 0.0f},
        {"49 away: arrived", 49.0f, 100.0f, 1.0f, 5.0f, 0.0f},
        {"70 away: straight on", 70.0f, 60.0f, 1.0f, 5.0f, -1.0f},
        {"life after homing", 3000.0f, 100.0f, 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BossWorld world;
        world.MakeNamedPlayer();
        const unsigned id = world.MakeSpell<BehaviourFireVolley>(0.0f, 1000.0f,
                                                                 R"({"Curr": -1, "Next": 0,
            "speed": 300, "SFX_AttackSequence": "PLAY_VOLLEY_ATTACK", "homingtimer": )" +
                                                                     std::to_string(c.homing) +
                                                                     ", \"lifeTime\": " + std::to_string(c.life) + "}");
        world.Get<BehaviourFireVolley>(id).SetTarget(vector2D(c.distance, 1000.0f));
        world.Get<Physics>(id).Velocity() = vector2D(c.speed, 0.0f);
        world.ecs.Init();
        world.Frame(kDt);
        EXPECT_EQ(QWSound::CountPosted("PLAY_VOLLEY_ATTACK"), 1u);
        if (c.diesAfter < 0.0f) {
            EXPECT_FALSE(world.Dying(id));
            EXPECT_EQ(world.Get<Physics>(id).Velocity(), vector2D(c.speed, 0.0f));
            continue;
        }
        const float took = world.StepUntil([&] { return world.Dying(id); }, 5.0f);
        EXPECT_NEAR(took, c.diesAfter, 3.0f * kDt);
        EXPECT_EQ(QWSound::CountPosted("STOP_VOLLEY_ATTACK"), 1u);
        world.StepUntil([&] { return world.Gone(id); }, 1.0f);
        EXPECT_TRUE(world.Gone(id));
    }
}

// Within 100 units of the player the void blast has arrived for good: it keeps its velocity, swells
// from 50 (a smaller blast jumps to 50) to 200 over its spell timer with its hurt box the same size,
// and then bursts.
TEST(BossVoidBlast, SwellsFromFiftyToTwoHundredOverItsSpellTimerAndBursts) {
    for (float start : {50.0f, 20.0f}) {
        SCOPED_TRACE(start);
        BossWorld world;
        world.MakeNamedPlayer();
        const unsigned blast = world.MakeSpell<BehaviourVoidBlast>(0.0f, 90.0f, R"({"Curr": -1, "Next": 0,
            "speed": 250, "lifeTime": 2, "spelltimer": 2, "SFX_Spawn": "PLAY_SPELL_SPAWN"})");
        world.Get<Transform>(blast).Scale() = vector2D(start, start);
        world.Get<Physics>(blast).Velocity() = vector2D(10.0f, 0.0f);
        world.ecs.Init();
        world.Player().SetInvulnerableTime(1000.0f);
        world.Frame(kDt);
        BehaviourVoidBlast& behaviour = world.Get<BehaviourVoidBlast>(blast);
        EXPECT_TRUE(behaviour.Arrived());
        const vector2D& scale = world.Get<Transform>(blast).Scale();
        EXPECT_NEAR(scale.x, start == 50.0f ? 50.0f + 100.0f * kDt : 50.0f, 1e-3f);
        EXPECT_EQ(scale.y, scale.x);
        EXPECT_EQ(world.Get<ColliderHurt>(blast).Scale(), scale);

        // The player runs off: the blast does not follow.
        world.At(world.player) = vector2D(-3000.0f, 0.0f);
        const float took = world.StepUntil([&] { return world.Dying(blast); }, 5.0f);
        EXPECT_NEAR(took, start == 50.0f ? 1.5f - kDt : 1.5f, 2.0f * kDt);
        EXPECT_FLOAT_EQ(scale.x, 200.0f);
        EXPECT_EQ(world.Get<ColliderHurt>(blast).Scale(), vector2D(200.0f, 200.0f));
        EXPECT_EQ(world.Get<Physics>(blast).Velocity(), vector2D(10.0f, 0.0f));
        world.StepUntil([&] { return world.Gone(blast); }, 1.0f);
        EXPECT_TRUE(world.Gone(blast));
        EXPECT_EQ(QWSound::CountPosted("STOP_SPELL_SPAWN"), 1u);
    }
}

// Far from the player the blast hunts it; without a "Player" in its layer it flies on as it is, says so
// once and does not swell.
TEST(BossVoidBlast, HuntsThePlayerAndFliesOnWithoutOne) {
    for (bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer ? "with a player" : "without a player");
        BossWorld world;
        if (withPlayer)
            world.MakeNamedPlayer();
        const unsigned blast = world.MakeSpell<BehaviourVoidBlast>(1000.0f, 0.0f, R"({"Curr": -1, "Next": 0,
            "speed": 250, "lifeTime": 0, "spelltimer": 2})");
        world.Get<Transform>(blast).Scale() = vector2D(50.0f, 50.0f);
        world.Get<Physics>(blast).Velocity() = vector2D(0.0f, 100.0f);
        qwtest::LogCapture logCapture;
        world.ecs.Init();
        for (int i = 0; i < 5; ++i)
            world.Frame(kDt);
        const std::string out = logCapture.Take();
        const vector2D v = world.Get<Physics>(blast).Velocity();
        if (withPlayer) {
            EXPECT_LT(v.x, -150.0f);
            EXPECT_TRUE(out.empty()) << out;
        } else {
            EXPECT_EQ(v, vector2D(0.0f, 100.0f));
            EXPECT_EQ(out.find("no \"Player\""), out.rfind("no \"Player\"")) << out;
            EXPECT_NE(out.find("no \"Player\""), std::string::npos) << out;
        }
        EXPECT_FALSE(world.Get<BehaviourVoidBlast>(blast).Arrived());
        EXPECT_EQ(world.Get<Transform>(blast).Scale().x, 50.0f);
    }
}

// Each spell writes its type, its damage and element and its own keys; reading that back gives the
// same text, and an element saved under "Element" reads too.
TEST(BossSpellFiles, WriteReadRoundTrips) {
    BossWorld world;
    const std::string base = R"("damage": 12.5, "Element": 2, )";
    struct Case {
        std::string json;
        std::vector<std::string> keys;
    };
    const Case kCases[] = {
        {"{" + base + R"("lifeTime": 2.5, "SFX_Spawn": "PLAY_SPELL_SPAWN", "SFX_Hit": "PLAY_SPELL_HIT"})",
         {"\"lifeTime\": 2.5", "\"SFX_Spawn\": \"PLAY_SPELL_SPAWN\"", "\"SFX_Hit\": \"PLAY_SPELL_HIT\""}},
        {"{" + base + R"("speed": 300, "lifeTime": 1, "homingtimer": 2, "SFX_AttackSequence": "PLAY_VOLLEY_ATTACK"})",
         {"\"speed\": 300", "\"homingtimer\": 2", "\"SFX_AttackSequence\": \"PLAY_VOLLEY_ATTACK\""}},
        {"{" + base + R"("speed": 250, "lifeTime": 3, "spelltimer": 2, "SFX_Spawn": "A", "SFX_Hit": "B"})",
         {"\"speed\": 250", "\"spelltimer\": 2", "\"SFX_Spawn\": \"A\"", "\"SFX_Hit\": \"B\""}},
    };
    const auto check = [&](const Behaviour& read, const Case& c, auto add) {
        const std::string text = Written(read);
        for (const std::string& key : c.keys)
            EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
        EXPECT_NE(text.find("\"damage\": 12.5"), std::string::npos) << text;
        EXPECT_NE(text.find("\"element\": 2"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"type\": \"") + std::string(read.Name()) + "\""), std::string::npos);
        const Behaviour& back = add(text);
        EXPECT_EQ(Written(back), text);
        EXPECT_TRUE(back == read);
    };
    unsigned next = 100;
    const auto make = [&](auto* tag, const std::string& json) -> const Behaviour& {
        using T = std::remove_pointer_t<decltype(tag)>;
        const unsigned id = world.ecs.EManager().Create();
        (void)next;
        return world.Add<T>(id, json);
    };
    check(
        make(static_cast<BehaviourEarthSpike*>(nullptr), kCases[0].json), kCases[0],
        [&](const std::string& t) -> const Behaviour& { return make(static_cast<BehaviourEarthSpike*>(nullptr), t); });
    check(make(static_cast<BehaviourLightningTraps*>(nullptr), kCases[0].json), kCases[0],
          [&](const std::string& t) -> const Behaviour& {
              return make(static_cast<BehaviourLightningTraps*>(nullptr), t);
          });
    check(
        make(static_cast<BehaviourFireVolley*>(nullptr), kCases[1].json), kCases[1],
        [&](const std::string& t) -> const Behaviour& { return make(static_cast<BehaviourFireVolley*>(nullptr), t); });
    check(make(static_cast<BehaviourVoidBlast*>(nullptr), kCases[2].json), kCases[2],
          [&](const std::string& t) -> const Behaviour& { return make(static_cast<BehaviourVoidBlast*>(nullptr), t); });
}

// A blast whose spell timer is 0 (content mistake: the growth would divide by zero) swells to its
// largest size on its first arrived frame and bursts, with one line.
TEST(BossVoidBlast, ASpellTimerOfZeroBurstsAtOnce) {
    BossWorld world;
    world.MakeNamedPlayer();
    const unsigned blast = world.MakeSpell<BehaviourVoidBlast>(0.0f, 90.0f, R"({"Curr": -1, "Next": 0,
        "speed": 250, "lifeTime": 2, "spelltimer": 0})");
    world.Get<Transform>(blast).Scale() = vector2D(50.0f, 50.0f);
    world.ecs.Init();
    world.Player().SetInvulnerableTime(1000.0f);
    qwtest::LogCapture logCapture;
    world.Frame(kDt);
    world.Frame(kDt);
    const std::string out = logCapture.Take();
    EXPECT_EQ(world.Get<Transform>(blast).Scale(), vector2D(200.0f, 200.0f));
    EXPECT_TRUE(world.Dying(blast));
    EXPECT_NE(out.find("\"spelltimer\""), std::string::npos) << out;
    EXPECT_EQ(out.find("\"spelltimer\""), out.rfind("\"spelltimer\"")) << out;
}

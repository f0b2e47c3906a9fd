/*
 * Puts a player against deadly map cells, a swinging foe and a bare "Enemy" body, and checks its
 * health, its hit state and the log. The cell tests build a small MapWorld by hand, while the
 * others use PlayerWorld, whose clock moves only when a test calls Frame. In both worlds contacts
 * come from CheckCollisions, so a test arms positions or animation frames first and then runs the
 * pass. The tests for missing components repeat the contact over several frames and count the
 * message, which must appear exactly once.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerWorld.h"
#include "core/EventList.h"
#include "world/CollisionPass.h"
#include "world/MapCollisionFixture.h"
#include "support/LogCapture.h"

using collisiontest::MapWorld;
using playertest::PlayerWorld;

namespace {

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The player over one cell of a small map, resolved by the store's own platforming pass (on its
// collision workers).
struct DeadlyCase {
    const char* name;
    std::vector<std::string> rows;
    glm::vec2 offset; // player centre minus the cell's centre
    float invulnerableLeft;
    // Expected health after one pass, starting from 100. A value of 0 also selects the check that
    // the body was grounded.
    float health;
};

// The middle character of the middle row is the cell that Centre(1, 1) refers to; the blanks
// around it keep other cells out of the result.
const std::vector<std::string> kSpikes = {"   ", " d ", "   "};
const std::vector<std::string> kFloor = {"   ", " # ", "   "};

const DeadlyCase kDeadly[] = {
    {"well inside a deadly cell", kSpikes, {67, 10}, 0.0f, 0.0f},
    {"well inside, still invulnerable", kSpikes, {67, 10}, 0.5f, 100.0f},
    // Sideways the player meets a deadly cell only well inside it: here it touches its edge.
    {"at the edge of a deadly cell", kSpikes, {70, 10}, 0.0f, 100.0f},
    {"on an ordinary floor", kFloor, {0, 77}, 0.0f, 100.0f},
};

TEST(PlayerHazards, DeadlyCellsKillOnlyThroughTheNarrowedOverlap) {
    for (const DeadlyCase& c : kDeadly) {
        SCOPED_TRACE(c.name);
        MapWorld world(c.rows);
        const glm::vec2 at = world.Centre(1, 1) + c.offset;
        const unsigned id = world.ecs.EManager().Create();
        world.Add<Transform>(id).Translation() = vector2D(at.x, at.y);
        // Old and current positions are equal, so the body enters the pass without any movement of
        // its own.
        world.Add<Physics>(id).OldTranslation() = vector2D(at.x, at.y);
        world.Add<Tag>(id).SetTag("Player");
        auto& feet = world.Add<ColliderPlatforming>(id);
        feet.RidgidbodyType() = static_cast<RidgidBody>(1);
        feet.Type() = ColliderType::Square;
        feet.SetCollisionscale(vector2D(48.0f, 32.0f));
        HealthPool& health = world.Add<HealthPool>(id);
        health.PoolMax() = 100.0f;
        health.PoolCurr() = 100.0f;
        BehaviourPlayer& player = world.Add<BehaviourPlayer>(id);
        world.ecs.Init();
        // Set after Init, so the case's value is what the pass meets. No update runs in between,
        // so the 0.5 s has not begun to run down.
        player.SetInvulnerableTime(c.invulnerableLeft);

        CheckCollisions(world.ecs);

        EXPECT_FLOAT_EQ(health.PoolCurr(), c.health);
        // The default platforming response still ran: the body stands on the cell.
        if (c.health == 0.0f) {
            EXPECT_EQ(world.Get<Physics>(id).GetVerticalDispalcement(), Physics::Grounded);
        }
    }
}

TEST(PlayerHazards, DeadlyCellWithoutAHealthPoolIsReportedOnce) {
    MapWorld world(kSpikes);
    const glm::vec2 at = world.Centre(1, 1) + glm::vec2(67, 10);
    const unsigned id = world.ecs.EManager().Create();
    world.Add<Transform>(id).Translation() = vector2D(at.x, at.y);
    world.Add<Physics>(id);
    world.Add<Tag>(id).SetTag("Player");
    auto& feet = world.Add<ColliderPlatforming>(id);
    feet.RidgidbodyType() = static_cast<RidgidBody>(1);
    feet.Type() = ColliderType::Square;
    feet.SetCollisionscale(vector2D(48.0f, 32.0f));
    world.Add<BehaviourPlayer>(id);
    // Capturing starts before Init, so a message given there would count towards the single one
    // allowed.
    qwtest::LogCapture logCapture;
    world.ecs.Init();

    for (int frame = 0; frame < 3; ++frame) {
        // The collision response may push the body out of the cell. Putting it back makes each of
        // the three passes a fresh contact; otherwise a single message would prove nothing.
        world.Get<Transform>(id).Translation() = vector2D(at.x, at.y);
        EXPECT_NO_THROW(CheckCollisions(world.ecs));
    }

    const std::string log = logCapture.Take();
    EXPECT_EQ(Count(log, "has no HealthPool; a deadly cell cannot hurt it"), 1u) << log;
}

TEST(PlayerHazards, MissingComponentsGiveOneLineAndNoThrow) {
    PlayerWorld world;
    // A player of nothing but its behaviour and a hurt box (and the Tag and Transform the box needs
    // to be met at all), next to a foe that swings at it.
    const unsigned id = world.ecs.EManager().Create();
    // MakePlayer is bypassed here, so the id that the world's helpers use has to be set by hand.
    world.player = id;
    world.Place(id, 0.0f, 0.0f);
    world.Add<Tag>(id).SetTag("Player");
    world.HurtBox(id);
    BehaviourPlayer& player = world.Add<BehaviourPlayer>(id);
    const unsigned foe = world.MakeFoe(30.0f, 0.0f);
    world.FoeAttacks(foe);
    qwtest::LogCapture logCapture;

    // One guard spans the whole life of the incomplete player: Init, updates, contacts, a change
    // of element, a reset and Shutdown.
    EXPECT_NO_THROW({
        world.ecs.Init();
        for (int frame = 0; frame < 3; ++frame) {
            world.Frame(0.02f);
            // Armed again after each update, so that the pass finds the foe on its hitting frame
            // whatever the update did to the sprite.
            world.FoeAttacks(foe);
            CheckCollisions(world.ecs);
        }
        player.mElement = BehaviourUnit::Flare;
        world.Frame(0.02f);
        player.ResetPlayerHandler(1);
        player.SetElement(BehaviourUnit::Fire);
        world.ecs.Shutdown();
    });

    const std::string log = logCapture.Take();
    EXPECT_EQ(Count(log, "has no ColliderPlatforming"), 1u) << log;
    EXPECT_EQ(Count(log, "without a HealthPool and a ManaPool it registers no checkpoint"), 1u) << log;
    EXPECT_EQ(Count(log, "needs a Transform, a Physics, an Animator and a Sprite to fight"), 1u) << log;
    // Without pools it subscribed no restart handler.
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetPlayer", &player));
    // The foe's health is still full: a player without an Animator and a Sprite never struck back.
    EXPECT_FLOAT_EQ(world.FoeHealth(foe), playertest::kFoeHealth);
}

TEST(PlayerHazards, EnemyWithoutAnEnemyBehaviourIsReportedOnce) {
    PlayerWorld world;
    world.MakePlayer();
    // The centres are 30 apart and both hurt boxes are 50 wide, so they overlap by 20.
    world.MakeTagged(30.0f, 0.0f, "Enemy");
    world.ecs.Init();
    world.PlayerPlays("Attack_Release");
    qwtest::LogCapture logCapture;

    for (int frame = 0; frame < 3; ++frame)
        EXPECT_NO_THROW(CheckCollisions(world.ecs));

    const std::string log = logCapture.Take();
    EXPECT_EQ(Count(log, "touched an \"Enemy\" without an enemy behaviour"), 1u) << log;
    // The contact must not use up the swing, and touching such a body must not cost the player
    // health either.
    EXPECT_FALSE(world.Player().HitRegistered());
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 100.0f);
}

TEST(PlayerHazards, HitWithoutAHealthPoolIsReportedOnce) {
    PlayerWorld world;
    world.MakePlayer(false);
    const unsigned foe = world.MakeFoe(30.0f, 0.0f);
    world.ecs.Init();
    qwtest::LogCapture logCapture;

    for (int frame = 0; frame < 3; ++frame) {
        world.FoeAttacks(foe);
        EXPECT_NO_THROW(CheckCollisions(world.ecs));
    }

    const std::string log = logCapture.Take();
    EXPECT_EQ(Count(log, "cannot be hurt without a HealthPool"), 1u) << log;
    // A hit that cannot be taken starts no invulnerability. With the usual 1.5 s running, the
    // later swings could be ignored for that reason and the single message would show less.
    EXPECT_EQ(world.Player().mInvulnerableTime, 0.0f);
}

} // namespace

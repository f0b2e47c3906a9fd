/*
 * These tests build a small world around one player, change its state through setters, direct
 * field writes, key presses or JSON, and then check what Init, a frame, a collision pass or
 * Shutdown made of it. Modules such as the checkpoint manager are added to the engine before Init,
 * because Init and the later updates look for them there. Tables hold the input and expected
 * result of a case in one row, and a row gets a fresh world so nothing leaks into the next. The
 * restart event, the sound record and the input backend are shared beyond a single world, so tests
 * that touch them have to mind what they leave behind.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>

#include "PlayerWorld.h"
#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "behaviour_tree/BehaviourTree.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "game/QWCheckpointManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/TileLight.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"
#include "world/Collider.h"
#include "world/CollisionPass.h"
#include "support/LogCapture.h"

using playertest::PlayerWorld;
using Elements = BehaviourUnit::Elements;

namespace {

// The Flare's end, checked once a frame by the player's own update.
struct FlareCase {
    const char* name;
    float mana;
    const char* animation;
    // Element expected after a single frame, not the one the row starts with; the rows all start
    // in the Flare.
    Elements element;
    // Expected value of mTurnOffRequested. It goes together with the fall back to Powerless, so a
    // row that keeps the Flare expects false.
    bool turnOff;
    // Expected gravity after the frame. The test does not set gravity itself, so both values come
    // from the world's setup and the player's update.
    bool gravity;
};

// With no mana left, the windup, hold and charged animations still protect the Flare, while the
// release does not. The 0.4 row guards against treating a small remainder, or one rounded down to
// 0, as empty.
const FlareCase kFlare[] = {
    {"out of mana", 0.0f, "Idle", BehaviourUnit::Powerless, true, true},
    {"below 0 counts as 0", -3.0f, "Idle", BehaviourUnit::Powerless, true, true},
    {"a little mana left", 0.4f, "Idle", BehaviourUnit::Flare, false, false},
    {"winding up", 0.0f, "Attack_Windup", BehaviourUnit::Flare, false, false},
    {"holding", 0.0f, "Attack_Hold", BehaviourUnit::Flare, false, false},
    {"charged", 0.0f, "Attack_Charged", BehaviourUnit::Flare, false, false},
    {"releasing", 0.0f, "Attack_Release", BehaviourUnit::Powerless, true, true},
};

TEST(PlayerBehaviour, FlareEndsOnlyAtExactlyZeroManaOutsideItsAttack) {
    for (const FlareCase& c : kFlare) {
        SCOPED_TRACE(c.name);
        PlayerWorld world;
        world.MakePlayer();
        world.ecs.Init();
        BehaviourPlayer& player = world.Player();
        // Written straight into the field, after Init has made its own choice of element, so that
        // none of the effects of SetElement run.
        player.mElement = BehaviourUnit::Flare;
        world.Get<ManaPool>(world.player).PoolCurr() = c.mana;
        world.PlayerPlays(c.animation);

        world.Frame(0.02f);

        EXPECT_EQ(player.GetElement(), c.element);
        EXPECT_EQ(player.mTurnOffRequested, c.turnOff);
        EXPECT_EQ(world.Get<Physics>(world.player).HasGravity(), c.gravity);
    }
}

// Running out of mana during the attack must delay the end of the Flare, not cancel it. The test
// for zero therefore has to be repeated each frame instead of reacting once when the pool empties.
TEST(PlayerBehaviour, FlareHeldAtZeroManaEndsOnceTheAttackIsOver) {
    PlayerWorld world;
    world.MakePlayer();
    world.ecs.Init();
    BehaviourPlayer& player = world.Player();
    player.mElement = BehaviourUnit::Flare;
    world.Get<ManaPool>(world.player).PoolCurr() = 0.0f;
    world.PlayerPlays("Attack_Hold");
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(player.GetElement(), BehaviourUnit::Flare);

    // Mana stays at 0 and just the animation changes, so the end seen after the next frame can
    // come from nothing but leaving the attack.
    world.PlayerPlays("Idle");
    world.Frame(0.02f);
    EXPECT_EQ(player.GetElement(), BehaviourUnit::Powerless);
    EXPECT_TRUE(player.mTurnOffRequested);
}

// Runs without Init, as the unlock table already has its four entries when the player is made.
TEST(PlayerBehaviour, UnlockingKnowsOnlyTheFourElements) {
    PlayerWorld world;
    world.MakePlayer();
    BehaviourPlayer& player = world.Player();

    player.SetElementUnlocked(BehaviourUnit::Powerless, true);
    player.SetElementUnlocked(static_cast<Elements>(7), true);
    EXPECT_EQ(player.GetLastUnlockedElement(), BehaviourUnit::Powerless);
    // Neither refused call may add an entry: Powerless and 7 leave the table at its four elements.
    EXPECT_EQ(player.mUnlockedElements.size(), 4u);
    EXPECT_FALSE(player.IsElementUnlocked(BehaviourUnit::Powerless));
    EXPECT_FALSE(player.IsElementUnlocked(static_cast<Elements>(7)));

    player.SetElementUnlocked(BehaviourUnit::Fire, true);
    player.SetElementUnlocked(BehaviourUnit::Lightning, true);
    // Fire and Lightning are two of the three that count here; Earth is still locked.
    EXPECT_FALSE(player.AllElementsUnlocked());
    player.SetElementUnlocked(BehaviourUnit::Earth, true);
    EXPECT_EQ(player.GetLastUnlockedElement(), BehaviourUnit::Earth);
    // Fire, Lightning and Earth are "all"; every element includes the Flare.
    EXPECT_TRUE(player.AllElementsUnlocked());
    EXPECT_FALSE(player.EveryElementUnlocked());
    player.SetElementUnlocked(BehaviourUnit::Flare, true);
    EXPECT_TRUE(player.EveryElementUnlocked());
    player.SetElementUnlocked(BehaviourUnit::Fire, false);
    EXPECT_FALSE(player.AllElementsUnlocked());
    // Locking moves this value too. It names the element last passed to SetElementUnlocked,
    // whatever the flag was, so it goes from the Flare to Fire although Fire has just been locked.
    EXPECT_EQ(player.GetLastUnlockedElement(), BehaviourUnit::Fire);
}

// The look of each element: the emitter's particle and sprite files and the light's entry.
struct LookCase {
    Elements element;
    const char* particle;
    const char* sprite;
    // Doubles as the trace label, because the light's name differs in every row while the particle
    // name is shared by Lightning and the Flare.
    const char* light;
    // True where the switch is expected to create an extra entity for the one-shot effect.
    bool burst;
};

// The Powerless row starts with the particle files it expects, so there the light is what shows
// that the switch took place.
const LookCase kLooks[] = {
    {BehaviourUnit::Earth, "EarthAura", "DustSprite", "Earth", false},
    {BehaviourUnit::Fire, "FireAura", "FlameSprite", "Fire", true},
    {BehaviourUnit::Lightning, "LightningAura", "SparkSprite", "Lightning", false},
    // The Flare wears the Lightning particles under a light of its own.
    {BehaviourUnit::Flare, "LightningAura", "SparkSprite", "Flare", false},
    {BehaviourUnit::Powerless, "PowerlessAura", "GlowSprite", "Powerless", false},
};

TEST(PlayerBehaviour, SwitchingElementChangesParticlesAndLight) {
    for (const LookCase& c : kLooks) {
        SCOPED_TRACE(c.light);
        // The modules outlive the store, whose shutdown still reaches them.
        QWTileLightManager lights;
        QWParticleComponentFactory particles;
        // Locals are destroyed in reverse order, so this line has to stay below both modules.
        PlayerWorld world;
        world.engine.Add(lights);
        world.engine.Add(particles);
        particles.Init();
        // Minimal files under the names used further down. Their content does not matter to the
        // checks, which compare file names.
        for (const char* name : {"EarthAura", "FireAura", "LightningAura", "PowerlessAura", "FireBurst"})
            world.dir.Write(std::string("Data/ParticleBehaviours/") + name + ".json", R"({"ParticleComponents": []})");
        for (const char* name : {"DustSprite", "FlameSprite", "SparkSprite", "GlowSprite"})
            world.dir.Write(std::string("Data/ParticleSprites/") + name + ".json", R"({"Rows": 1, "Cols": 1})");
        const unsigned id = world.MakePlayer();
        rapidjson::Document looks;
        // Earth and Lightning are given a transformation emitter as well. Their rows still expect
        // no extra entity, which shows that the choice lies in the switch and not in a missing
        // name.
        looks.Parse(R"({"EarthActiveParticleEmitter": "EarthAura", "EarthActiveParticleSprite": "DustSprite",
            "FireActiveParticleEmitter": "FireAura", "FireActiveParticleSprite": "FlameSprite",
            "LightningActiveParticleEmitter": "LightningAura", "LightningActiveParticleSprite": "SparkSprite",
            "PowerlessActiveParticleEmitter": "PowerlessAura", "PowerlessActiveParticleSprite": "GlowSprite",
            "FireTransformationEmitter": "FireBurst", "EarthTransformationEmitter": "FireBurst",
            "LightningTransformationEmitter": "FireBurst"})");
        world.Player().Read(looks);
        world.Add<ParticleEmitter>(id, R"({"Particle Filename": "PowerlessAura", "Sprite Filename": "GlowSprite"})");
        // The light starts on Off, which no row expects, so Powerless has to be selected just like
        // the others.
        world.Add<TileLight>(id, R"({"Entry": "Off", "Lights": [{"Name": "Powerless", "Luminosity": 1},
            {"Name": "Fire"}, {"Name": "Earth"}, {"Name": "Lightning"}, {"Name": "Flare"}]})");
        Audio& audio = world.Add<Audio>(id, R"({"Name": "Hero"})");
        world.ecs.Init();
        // Cleared after Init and before the two sounds start, so the counts below cover just these
        // sounds and the switch.
        QWSound::ResetForTests();
        // The second argument says whether the sound may be interrupted. On the switch PLAY_HUM is
        // answered by STOP_HUM, while PLAY_CHIME gets no stop event.
        audio.PlayActiveSound("PLAY_HUM", true);
        audio.PlayActiveSound("PLAY_CHIME", false);

        // Uses the setter, since the particles, light, sounds and burst hang on it; a write to
        // mElement would change none of them.
        world.Player().SetElement(c.element);

        EXPECT_EQ(world.Player().GetElement(), c.element);
        EXPECT_EQ(world.Get<ParticleEmitter>(id).GetParticleFilename(), c.particle);
        EXPECT_EQ(world.Get<ParticleEmitter>(id).GetSpriteFilename(), c.sprite);
        EXPECT_EQ(world.Get<TileLight>(id).CurrentLight(), c.light);
        // The switch cuts the player's interruptible sounds and forgets the others.
        EXPECT_EQ(QWSound::CountPosted("STOP_HUM"), 1u);
        EXPECT_EQ(QWSound::CountPosted("STOP_CHIME"), 0u);
        EXPECT_TRUE(audio.ActiveSounds().empty());
        // Only the switch to Fire spawns its one-shot effect on the player: one more entity was made
        // (the store has no layer here, so the effect's archetype stays empty).
        const unsigned next = world.ecs.EManager().Create();
        // Ids are handed out one after another. If the player is n, the probe entity gets n + 1
        // and the difference is 1; a burst takes n + 1 first, so the probe gets n + 2 and the
        // difference is 2.
        EXPECT_EQ(next - id, c.burst ? 2u : 1u);
    }
}

// What a new player takes over from the checkpoint module at Init.
struct CarryCase {
    const char* name;
    // A plain int, as the module carries it, so a row can hold a number that is no element, such
    // as 9. The value 2 is Lightning.
    int lastElement;
    bool lightningUnlockedBefore;
    bool allUnlocked;
    // Health is taken over when it is above 0; both -1 and 0 leave the pool at its start of 100.
    float lastHealth;
    // Mana differs from health at zero: -1 leaves the start of 50, but a carried 0 is taken over
    // as 0.
    float lastMana;
    Elements element;
    bool lightningUnlocked;
    // With every element carried this is the Flare, so Init has to unlock the Flare last.
    Elements lastUnlocked;
    float health;
    float mana;
};

const CarryCase kCarried[] = {
    {"nothing carried", 0, false, false, -1.0f, -1.0f, BehaviourUnit::Powerless, false, BehaviourUnit::Powerless,
     100.0f, 50.0f},
    {"carried element still locked", 2, false, false, -1.0f, -1.0f, BehaviourUnit::Powerless, false,
     BehaviourUnit::Powerless, 100.0f, 50.0f},
    // The element is tested before the all-unlocked flag unlocks it.
    {"locked, every element carried", 2, false, true, -1.0f, -1.0f, BehaviourUnit::Powerless, true,
     BehaviourUnit::Flare, 100.0f, 50.0f},
    {"carried element unlocked", 2, true, false, 40.0f, 20.0f, BehaviourUnit::Lightning, true, BehaviourUnit::Lightning,
     40.0f, 20.0f},
    {"no such element", 9, true, false, -1.0f, 0.0f, BehaviourUnit::Powerless, true, BehaviourUnit::Lightning, 100.0f,
     0.0f},
    // Fallen in the door: the level starts with the pool's start value, not a dead hero.
    {"no health carried", 0, false, false, 0.0f, 30.0f, BehaviourUnit::Powerless, false, BehaviourUnit::Powerless,
     100.0f, 30.0f},
};

TEST(PlayerBehaviour, InitTakesWhatTheCheckpointModuleCarries) {
    for (const CarryCase& c : kCarried) {
        SCOPED_TRACE(c.name);
        // Declared before the world so that it is destroyed after it; the engine keeps using the
        // module until then.
        QWCheckpointManager checkpoints;
        PlayerWorld world;
        world.engine.Add(checkpoints);
        checkpoints.SetLastElement(c.lastElement);
        checkpoints.SetElementsUnlocked(c.allUnlocked);
        checkpoints.SetLastHealth(c.lastHealth);
        checkpoints.SetLastMana(c.lastMana);
        const unsigned id = world.MakePlayer();
        world.Get<Transform>(id).Translation() = vector2D(-700.0f, -150.0f);
        // Has to happen before Init, which accepts the carried element only if it is already
        // unlocked.
        if (c.lightningUnlockedBefore)
            world.Player().SetElementUnlocked(BehaviourUnit::Lightning, true);

        world.ecs.Init();

        BehaviourPlayer& player = world.Player();
        EXPECT_EQ(player.GetElement(), c.element);
        EXPECT_EQ(player.IsElementUnlocked(BehaviourUnit::Lightning), c.lightningUnlocked);
        EXPECT_EQ(player.GetLastUnlockedElement(), c.lastUnlocked);
        EXPECT_FLOAT_EQ(world.Health().PoolCurr(), c.health);
        EXPECT_FLOAT_EQ(world.Get<ManaPool>(id).PoolCurr(), c.mana);
        // Init also stores the player's starting position as the default checkpoint.
        EXPECT_EQ(checkpoints.DefaultCheckpoint(), glm::vec2(-700.0f, -150.0f));
    }
}

TEST(PlayerBehaviour, InitRecordsColliderFacingAndTreeUnitAndShutdownLetsGo) {
    PlayerWorld world;
    const unsigned id = world.MakePlayer();
    world.Get<Transform>(id).Scale().x = -128.0f;
    BehaviourTree& tree = world.Add<BehaviourTree>(id);
    // Set beforehand so that the check below proves Init clears a leftover hurt flag.
    world.Player().SetIsHurtFlag(true);

    world.ecs.Init();

    BehaviourPlayer& player = world.Player();
    // The size and offset come from the collider that MakePlayer sets up; Init copies them as the
    // defaults.
    EXPECT_EQ(player.mDefaultColliderScale, vector2D(48.0f, 96.0f));
    EXPECT_EQ(player.mDefaultColliderOffset, vector2D(0.0f, -16.0f));
    // A negative x scale gives facing 1: the sign of the scale carries the direction, and its size
    // of 128 plays no part.
    EXPECT_EQ(player.mFacing, 1);
    EXPECT_FALSE(player.UnitIsHurt());
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, &player);

    world.ecs.Shutdown();
    // The blackboard points at the player, so Shutdown has to reset it, or a tree that lives on
    // would follow a stale pointer.
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, nullptr);
}

TEST(PlayerBehaviour, UpdateHandsTheModuleTheElementAndTheUnlocks) {
    QWCheckpointManager checkpoints;
    PlayerWorld world;
    world.engine.Add(checkpoints);
    world.MakePlayer();
    world.ecs.Init();
    BehaviourPlayer& player = world.Player();
    player.mElement = BehaviourUnit::Earth;
    for (Elements e : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
        player.SetElementUnlocked(e, true);

    world.Frame(0.02f);
    EXPECT_EQ(checkpoints.GetLastElement(), BehaviourUnit::Earth);
    // The names differ between the two sides. The module's flag follows the player's
    // EveryElementUnlocked, which includes the Flare, so three unlocked elements are not enough
    // even though the player's own AllElementsUnlocked is true.
    EXPECT_FALSE(checkpoints.AllElementsUnlocked());

    player.SetElementUnlocked(BehaviourUnit::Flare, true);
    world.Frame(0.02f);
    EXPECT_TRUE(checkpoints.AllElementsUnlocked());
    // Once set, the module's flag stays.
    player.SetElementUnlocked(BehaviourUnit::Flare, false);
    world.Frame(0.02f);
    EXPECT_TRUE(checkpoints.AllElementsUnlocked());
}

TEST(PlayerBehaviour, RestartRefillsHealthToItsStartOnceAndStopsAtShutdown) {
    PlayerWorld world;
    world.MakePlayer();
    // Entities built at run time get two Inits.
    world.ecs.Init();
    world.ecs.Init();
    // Moves the start value to 80, so a refill to the usual 100 would fail the check.
    world.Health().PoolStart(80.0f);
    world.Health().PoolCurr() = 10.0f;

    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 80.0f);
    EXPECT_TRUE(EventList::RestartMainGameEvent().HasCallback("ResetPlayer", &world.Player()));

    world.ecs.Shutdown();
    // One Shutdown has to leave no registration behind even after two Inits; otherwise the event
    // would keep a pointer to a player that has shut down.
    EXPECT_FALSE(EventList::RestartMainGameEvent().HasCallback("ResetPlayer", &world.Player()));
    world.Health().PoolCurr() = 10.0f;
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_FLOAT_EQ(world.Health().PoolCurr(), 10.0f);
}

TEST(PlayerBehaviour, DoubleJumpIsGivenBackOutsideFireAndFlare) {
    const std::pair<Elements, bool> kCases[] = {{BehaviourUnit::Powerless, false},
                                                {BehaviourUnit::Fire, true},
                                                {BehaviourUnit::Lightning, false},
                                                {BehaviourUnit::Earth, false},
                                                {BehaviourUnit::Flare, true}};
    for (const auto& [element, kept] : kCases) {
        SCOPED_TRACE(static_cast<int>(element));
        PlayerWorld world;
        world.MakePlayer();
        world.ecs.Init();
        // Enough mana to keep the Flare row in the Flare. At 0 the same update would drop it to
        // Powerless, where the double jump is given back.
        world.Get<ManaPool>(world.player).PoolCurr() = 50.0f;
        world.Player().mElement = element;
        world.Player().mDoubleJumpUsed = true;
        world.Frame(0.02f);
        EXPECT_EQ(world.Player().mDoubleJumpUsed, kept);
    }
}

TEST(PlayerBehaviour, CameraTriggerTellsTheCameraWhereItIs) {
    PlayerWorld world;
    const unsigned id = world.MakePlayer();
    auto& body = world.Add<Collider>(id);
    body.RidgidbodyType() = static_cast<RidgidBody>(1);
    body.Type() = ColliderType::Square;
    body.SetCollisionscale(vector2D(64.0f, 64.0f));
    const unsigned trigger = world.ecs.EManager().Create();
    // Two 64 by 64 boxes overlap while their centres are less than 64 apart on both axes, so an
    // offset of 20 and 10 is well inside for a player at the origin.
    world.Place(trigger, 20.0f, 10.0f);
    world.Add<Tag>(trigger).SetTag("Trigger");
    world.Get<Tag>(trigger).AddSecondaryTag("CameraTrigger");
    auto& area = world.Add<Collider>(trigger);
    area.RidgidbodyType() = static_cast<RidgidBody>(0);
    area.Type() = ColliderType::Square;
    area.SetCollisionscale(vector2D(64.0f, 64.0f));
    world.ecs.Init();

    CheckCollisions(world.ecs);

    EXPECT_TRUE(world.Player().CameraTriggered());
    // The stored position is the trigger's own, not the player's or the point of contact.
    EXPECT_EQ(world.Player().CameraTriggerPosition(), vector2D(20.0f, 10.0f));
    world.Player().ClearCameraTrigger();
    EXPECT_FALSE(world.Player().CameraTriggered());
}

TEST(PlayerBehaviour, DebugKeysUnlockAndLockOnlyWithTheDebugOption) {
    constexpr int kSlash = 47;
    constexpr int kBackslash = 92;
    QWOptions options;
    qwtest::ScriptedInputBackend keys;
    // The slot outlives this test and holds a pointer to a local, which is why it is reset at the
    // end, before keys goes out of scope.
    InputBackend::slot.Install(&keys);
    Input::ResetForTests();
    {
        // The inner block destroys the world while the scripted backend is still installed.
        PlayerWorld world;
        world.engine.Add(options);
        world.MakePlayer();
        world.ecs.Init();
        BehaviourPlayer& player = world.Player();
        // A key counts in the frame it goes down.
        auto press = [&](int key) {
            // The frame runs before Input::Update, while the key is still new. The update after
            // clearing the keys records the release; without it the second slash press would look
            // like a key held down and would not count.
            keys.keys = {key};
            world.Frame(0.02f);
            Input::Update();
            keys.keys.clear();
            Input::Update();
        };

        press(kSlash);
        EXPECT_FALSE(player.IsElementUnlocked(BehaviourUnit::Fire));

        // The engine refers to this same object, so the change takes effect without another Init.
        options.debugOn = true;
        press(kSlash);
        EXPECT_TRUE(player.EveryElementUnlocked());
        EXPECT_EQ(player.GetLastUnlockedElement(), BehaviourUnit::Flare);

        press(kBackslash);
        EXPECT_FALSE(player.IsElementUnlocked(BehaviourUnit::Fire));
        EXPECT_FALSE(player.IsElementUnlocked(BehaviourUnit::Lightning));
        EXPECT_FALSE(player.IsElementUnlocked(BehaviourUnit::Earth));
        // The keys are not mirror images: slash unlocks all four elements, backslash locks three
        // and leaves the Flare.
        EXPECT_TRUE(player.IsElementUnlocked(BehaviourUnit::Flare));
    }
    InputBackend::slot.Reset();
    Input::ResetForTests();
}

// Returns the player's own serialised text, so that two players can be compared through everything
// they write.
std::string Written(const BehaviourPlayer& player) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    player.Write(writer);
    return buffer.GetString();
}

TEST(PlayerBehaviour, WritesItsKeysInOrderAndReadsThemBack) {
    PlayerWorld world;
    world.MakePlayer();
    BehaviourPlayer& player = world.Player();
    rapidjson::Document looks;
    // Every name is a different letter, so two keys swapped in reading or writing would show up.
    looks.Parse(R"({"speed": 300, "EarthActiveParticleEmitter": "A", "EarthActiveParticleSprite": "B",
        "FireActiveParticleEmitter": "C", "FireActiveParticleSprite": "D", "LightningActiveParticleEmitter": "E",
        "LightningActiveParticleSprite": "F", "PowerlessActiveParticleEmitter": "G", "PowerlessActiveParticleSprite": "H",
        "FireTransformationEmitter": "I", "EarthTransformationEmitter": "J", "LightningTransformationEmitter": "K"})");
    player.Read(looks);

    rapidjson::Document written;
    // RapidJSON keeps members in the order of the text, which lets the parsed document stand for
    // the written order.
    written.Parse(Written(player).c_str());
    ASSERT_TRUE(written.IsObject());
    const char* kOrder[] = {"type",
                            "speed",
                            "EarthActiveParticleEmitter",
                            "EarthActiveParticleSprite",
                            "FireActiveParticleEmitter",
                            "FireActiveParticleSprite",
                            "LightningActiveParticleEmitter",
                            "LightningActiveParticleSprite",
                            "PowerlessActiveParticleEmitter",
                            "PowerlessActiveParticleSprite",
                            "FireTransformationEmitter",
                            "EarthTransformationEmitter",
                            "LightningTransformationEmitter",
                            "damage",
                            "stagger",
                            "invulnerabilityTimer",
                            "ManaGain"};
    // An assert, because the loop below indexes kOrder by member: an 18th key would read past its
    // 17 entries.
    ASSERT_EQ(written.MemberCount(), std::size(kOrder));
    size_t i = 0;
    for (const auto& member : written.GetObject())
        EXPECT_STREQ(member.name.GetString(), kOrder[i++]);
    EXPECT_STREQ(written["type"].GetString(), "BehaviourPlayer");
    EXPECT_EQ(written["speed"].GetFloat(), 300.0f);
    EXPECT_STREQ(written["LightningTransformationEmitter"].GetString(), "K");
    // Damage and the invulnerability time were not in the JSON that was read, so these are the
    // player's defaults.
    EXPECT_EQ(written["damage"].GetFloat(), 10.0f);
    EXPECT_EQ(written["invulnerabilityTimer"].GetFloat(), 1.5f);

    // Read back into a fresh player, the text is the same.
    const unsigned other = world.ecs.EManager().Create();
    BehaviourPlayer& copy = world.Add<BehaviourPlayer>(other);
    copy.Read(written);
    EXPECT_EQ(Written(copy), Written(player));

    // Keys of the wrong type are reported and keep their values.
    qwtest::LogCapture logCapture;
    rapidjson::Document wrong;
    wrong.Parse(R"({"damage": "lots", "FireActiveParticleEmitter": 3})");
    // The document holds two bad keys and lacks the rest. The unchanged text afterwards shows that
    // absent keys keep their values too, instead of falling back to defaults.
    copy.Read(wrong);
    const std::string log = logCapture.Take();
    EXPECT_EQ(copy.Damage(), 10.0f);
    EXPECT_EQ(Written(copy), Written(player));
    EXPECT_NE(log.find("\"damage\" is not a number"), std::string::npos);
    EXPECT_NE(log.find("\"FireActiveParticleEmitter\" is not a string"), std::string::npos);
}

} // namespace

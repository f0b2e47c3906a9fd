/*
 * Builds the boss, its spells and its wisp from the shipped archetypes inside the real first
 * level, so a mismatch between the data and the behaviours shows up here. The fixture starts the
 * sound module on a recording output, loads the level and keeps pointers to its scene, its ECS and
 * the player. One test inspects the built entities, their cycles, the log and the sounds without
 * running a frame. The other places entities around the player and steps frames until each spell
 * has ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "ecs/Tag.h"
#include "game/boss/BehaviourBoss.h"
#include "game/boss/BehaviourDarkWisp.h"
#include "game/boss/BehaviourEarthSpike.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourLightningTraps.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animator.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// Gives null both when no manager exists for T and when the entity lacks the component, so a test
// can report the absence as a failed expectation.
template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

// The first level as the game ships it, with the sound module on a recording output, for the boss's
// archetypes to be built in.
class ShippedBoss : public ::testing::Test {
protected:
    // The recording output goes into the slot before Init, and the level loads only once sound is
    // running. If an assertion here fails, the test body is skipped but TearDown still runs, so
    // Shutdown follows either way.
    void SetUp() override {
        QWSound::ResetForTests();
        SoundOutput::slot.Install(&output);
        sound.Init();
        const std::string loaded = run.Load("Level One");
        field = run.Field();
        ASSERT_NE(field, nullptr) << loaded;
        ecs = field->GetECS();
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override { sound.Shutdown(); }
    unsigned Build(const char* archetype) { return QWEntityFactory::Build(ecs, archetype).ID(); }
    vector2D& At(unsigned id) { return ecs->GetComponent<Transform>(id).Translation(); }
    // An entity counts as gone once it is marked destroyed, even if it has not been removed yet.
    // Existence is tested first, so the mark is only asked of an id that still exists.
    bool Gone(unsigned id) { return !ecs->EManager().EntityExists(id) || ecs->EntityIsDestroyed(id); }

    // Declaration order matters: `sound` refers to a module added to `run.engine`, so `run` must
    // come before it, and `output` comes first so that it outlives the engine using it.
    RecordingSoundOutput output;
    qwtest::ShippedLevel run;
    QWSound& sound = run.engine.Add<QWSound>();
    Scene* field = nullptr;
    ECS* ecs = nullptr;
    unsigned player = 0;
};

} // namespace

// Each archetype builds with its behaviour and the cycles its behaviour plays, on every element sheet
// for the boss; the sound events the spells name play from the shipped banks and stop again.
TEST_F(ShippedBoss, ArchetypesBuildWithTheirCyclesAndSounds) {
    // Capture starts before the first Build, so that complaints logged while any of the archetypes
    // is built are caught.
    qwtest::LogCapture logCapture;
    const unsigned boss = Build("Boss");
    ASSERT_NE(Find<BehaviourBoss>(*ecs, boss), nullptr);
    EXPECT_TRUE(ecs->GetComponent<Tag>(boss).HasTag("Boss"));
    EXPECT_EQ(ecs->GetComponent<Tag>(boss).ETag(), "Enemy");
    EXPECT_NE(Find<ShieldPool>(*ecs, boss), nullptr);
    Animator& animator = ecs->GetComponent<Animator>(boss);
    // Looks up 14 cycles on each of 4 sheets, 56 in all; the sheet is passed because the same
    // cycle names recur on every one.
    for (const char* sheet : {"Powerless", "Fire", "Lightning", "Earth"})
        for (const char* cycle :
             {"Idle", "Idle_Side", "Idle_3/4", "Idle_Forward", "Idle_3/4_Backwards", "Idle_Backwards", "Move_Side",
              "Move_Forward", "Attack_Windup", "Attack_Charged", "Attack_Release", "Attack", "Transform", "Death"})
            EXPECT_NE(animator.FindAnimationCycle(cycle, sheet), nullptr) << sheet << " " << cycle;
    EXPECT_TRUE(animator.HasCollidingFrames("Attack", 51, "Fire"));

    struct Spell {
        const char* archetype;
        std::vector<const char*> cycles;
    };
    const Spell kSpells[] = {
        {"EarthSpike", {"Windup", "Attack", "Death"}},
        {"LightningTrap", {"Windup", "Attack", "Death"}},
        {"FireVolley", {"Idle", "Death"}},
        {"VoidBlast", {"Idle", "Death"}},
        {"DarkWisp", {"Idle"}},
    };
    for (const Spell& s : kSpells) {
        SCOPED_TRACE(s.archetype);
        const unsigned id = Build(s.archetype);
        ASSERT_NE(id, 0u);
        for (const char* cycle : s.cycles)
            EXPECT_NE(ecs->GetComponent<Animator>(id).FindAnimationCycle(cycle), nullptr) << cycle;
    }
    // The ids from the loop are out of scope, so the spells are found again by entity name, which
    // also checks that each archetype sets the expected name.
    const unsigned spike = Named(*field, "EarthSpike");
    const unsigned trap = Named(*field, "LightningTrap");
    const unsigned volley = Named(*field, "FireVolley");
    const unsigned blast = Named(*field, "VoidBlast");
    const std::string out = logCapture.Take();
    // These are plain substring matches over the whole captured log, so an unrelated message
    // containing one of them fails the test too.
    for (const char* complaint : {"Could not", "could not", "is not a", "rejected", "without", "no "})
        EXPECT_EQ(out.find(complaint), std::string::npos) << complaint << " in:\n" << out;
    // Fatal assertions, because the event list below dereferences these four pointers.
    ASSERT_NE(Find<BehaviourEarthSpike>(*ecs, spike), nullptr);
    ASSERT_NE(Find<BehaviourLightningTraps>(*ecs, trap), nullptr);
    ASSERT_NE(Find<BehaviourFireVolley>(*ecs, volley), nullptr);
    ASSERT_NE(Find<BehaviourVoidBlast>(*ecs, blast), nullptr);
    EXPECT_NE(Find<BehaviourDarkWisp>(*ecs, Named(*field, "DarkWisp")), nullptr);
    const std::vector<std::string> events = {
        Find<BehaviourEarthSpike>(*ecs, spike)->SpawnSound(), Find<BehaviourEarthSpike>(*ecs, spike)->HitSound(),
        Find<BehaviourLightningTraps>(*ecs, trap)->SpawnSound(), Find<BehaviourFireVolley>(*ecs, volley)->AttackSound(),
        Find<BehaviourVoidBlast>(*ecs, blast)->SpawnSound()};
    EXPECT_EQ(events, (std::vector<std::string>{"PLAY_EARTH_SPIKE_SPAWN", "PLAY_SPELL_HIT", "PLAY_LIGHTNING_TRAP_SPAWN",
                                                "PLAY_VOLLEY_ATTACK", "PLAY_VOID_BLAST_SPAWN"}));
    // Each plays from the shipped files (beside the level's music), and its stop form stops it.
    const size_t playing = QWSound::PlayingSounds().size();
    // Counts are relative to `playing`, since the level's music is already there. Each event is
    // stopped before the next begins, so the same baseline holds on every pass.
    for (const std::string& event : events) {
        QWSound::PostEvent(event, 1);
        EXPECT_EQ(QWSound::PlayingSounds().size(), playing + 1) << event;
        QWSound::PostEvent(QWSound::ConvertPlayToStop(event), 1);
        EXPECT_EQ(QWSound::PlayingSounds().size(), playing) << event;
    }
}

// In the level: the dark wisp takes its place behind the boss; a fire volley thrown at the player hits
// once and is gone; a void blast that reaches the player swells and bursts.
TEST_F(ShippedBoss, TheSpellsPlayOutAroundThePlayer) {
    const vector2D start = At(player);
    const unsigned boss = Build("Boss");
    At(boss) = start + vector2D(400.0f, 150.0f);
    const unsigned wisp = Build("DarkWisp");
    for (int i = 0; i < 60; ++i)
        run.Frame();
    // Read after the frames, as the boss may have moved. The wisp bobs 5 either side of 15, so the
    // tolerance of 6 on y covers the whole swing.
    const vector2D bossAt = At(boss);
    EXPECT_NEAR(At(wisp).x, bossAt.x + 32.0f, 2.0f);
    EXPECT_NEAR(At(wisp).y, bossAt.y + 15.0f, 6.0f);

    HealthPool& health = ecs->GetComponent<HealthPool>(player);
    const float before = health.PoolCurr();
    const unsigned volley = Build("FireVolley");
    // Starting 300 to the left at a speed of 420, the volley needs about 0.71 s to reach the
    // player; the loop ends early once it is gone.
    At(volley) = At(player) + vector2D(-300.0f, 0.0f);
    ecs->GetComponent<BehaviourFireVolley>(volley).SetTarget(At(player));
    ecs->GetComponent<Physics>(volley).Velocity() = vector2D(420.0f, 0.0f);
    for (int i = 0; i < 120 && !Gone(volley); ++i)
        run.Frame();
    EXPECT_TRUE(Gone(volley));
    // Exactly one hit of 12: a second one would leave the player at `before - 24`.
    EXPECT_FLOAT_EQ(health.PoolCurr(), before - 12.0f);
    EXPECT_GT(ecs->GetComponent<BehaviourPlayer>(player).mInvulnerableTime, 0.0f);

    const unsigned blast = Build("VoidBlast");
    At(blast) = At(player) + vector2D(0.0f, 60.0f);
    // Long invulnerability keeps health fixed while the blast plays out, so the last check still
    // expects only the volley's 12 to be missing. The blast has to arrive and end even though the
    // player cannot be hurt.
    ecs->GetComponent<BehaviourPlayer>(player).SetInvulnerableTime(100.0f);
    run.Frame();
    EXPECT_TRUE(ecs->GetComponent<BehaviourVoidBlast>(blast).Arrived());
    for (int i = 0; i < 180 && !Gone(blast); ++i)
        run.Frame();
    EXPECT_TRUE(Gone(blast));
    EXPECT_FLOAT_EQ(health.PoolCurr(), before - 12.0f);
}

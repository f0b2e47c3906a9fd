// The shipped game's sound as it reaches the speakers: the real sound engine over OpenAL Soft's wave
// writer (chosen for this test program by SoundRenderTest.cpp), driven by the real level, menus and
// package switches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "WaveRender.h"
#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "audio/SizedWindow.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/QWControlsManager.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourFireVolley.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "graphics/QWCameraController.h"
#include "scene/QWEntityFactory.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "ui/PausedLevel.h"
#include "world/Physics.h"

namespace {

using namespace wavetest;
using menutest::PausedLevel;

// The samples of the recording at full scale (within a thousandth of it).
size_t AtFullScale(const Rendered& out) {
    size_t count = 0;
    for (float sample : out.samples)
        count += std::abs(sample) >= 0.999f ? 1 : 0;
    return count;
}

// A shipped package with the sound module started on the shipped banks (its output written to the
// wave file) and the camera module, in a window of 1920 by 1080.
struct AudibleGame {
    explicit AudibleGame(const std::string& package)
        : game(package, [this] {
              WindowPort::slot.Install(&window);
              ForgetWave();
              sound.Init();
              qwtest::EngineHarness& engine = game.level.engine;
              engine.Add(sound);
              engine.Add(cameras);
              cameras.Init();
              branches.Init();
              controls.Init();
              engine.Add(branches);
              engine.Add(controls);
          }) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            game.Step();
            sound.Update();
        }
    }
    // Lets the mixer run for that long in real time.
    void Listen(int ms) {
        for (int waited = 0; waited < ms; waited += 20) {
            sound.Update();
            Wait(20);
        }
    }
    // Stops the sound module and reads back what it played.
    Rendered Recording() {
        sound.Shutdown();
        return ReadWave();
    }

    // Outlive the level and its harness: its components withdraw from them, and the harness
    // uninstalls the window.
    SizedWindow window;
    QWSound sound;
    QWCameraController cameras;
    QWBranchFactory branches;
    QWControlsManager controls;
    PausedLevel game;
};

// The listener sits at the camera: the player's own sound, in the middle of the screen, comes out of
// both speakers alike although the player stands far left of the world's origin.
TEST(ShippedSoundFlow, ASoundInTheMiddleOfTheScreenIsCentred) {
    AudibleGame audible("Level One");
    Scene* field = audible.game.level.Field();
    ASSERT_NE(field, nullptr);
    const unsigned player = field->GetECS()->EManager().GetIDByName("Player");
    ASSERT_NE(player, 0u);
    audible.Frames(120); // the camera catches up with the player
    const float playerX = field->GetECS()->GetComponent<Transform>(player).Translation().x;
    ASSERT_LT(playerX, -300.0f);

    QWSound::StopAll();
    QWSound::PostEvent("PLAY_EARTH_CHARGING", field->GetECS()->GetComponent<Audio>(player).GO_ID());
    audible.Listen(500);
    const Rendered out = audible.Recording();
    ASSERT_EQ(out.channels, 2);
    const size_t from = out.TailStart(0.3);
    const float left = out.Rms(0, from, out.Frames());
    const float right = out.Rms(1, from, out.Frames());
    std::printf("player at x = %.1f: left RMS %.5f, right RMS %.5f, left/right %.3f\n", playerX, left, right,
                right > 0.0f ? left / right : 0.0f);
    ASSERT_GT(left + right, 0.01f);
    EXPECT_NEAR(left / right, 1.0f, 0.1f);
}

// Paused in Level One, then MAIN MENU, then CREDITS: neither the level's music nor the menu's plays on
// into the credits, which play their own.
TEST(ShippedSoundFlow, TheCreditsPlayTheirOwnMusicAfterLeavingALevelThroughThePauseMenu) {
    AudibleGame audible("Level One");
    ASSERT_NE(audible.game.pause, nullptr);
    audible.Frames(60);
    ASSERT_FALSE(QWSound::PlayingSounds().empty()); // the level's music

    audible.game.PauseGame();
    audible.game.Settle();
    audible.game.Click("MainMenuButton");
    audible.game.Arrive();
    ASSERT_EQ(audible.game.level.scenes.GetCurrent(), "Main Menu");
    audible.Frames(30);
    Button button(0);
    ButtonFunction::GetFunc("GoToCredits")(nullptr, button);
    audible.game.Arrive();
    ASSERT_EQ(audible.game.level.scenes.GetCurrent(), "Credits");
    audible.Frames(30);
    const auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].sound, "music_credits.wav");
    EXPECT_EQ(playing[0].bus, "Music");
    EXPECT_TRUE(playing[0].loop);
    audible.Listen(600);

    const Rendered out = audible.Recording();
    ASSERT_EQ(out.channels, 2);
    const float tail = out.Peak(out.TailStart(0.5), out.Frames());
    std::printf("credits, last 0.5 s: peak %.6f\n", tail);
    EXPECT_GT(tail, 0.01f);
}

// Three seconds of the boss fight as the speakers get it, the hall's music, the boss's spells and the
// hero's attacks together: no sample of the mix reaches full scale.
TEST(ShippedSoundFlow, AFightsMixStaysBelowFullScale) {
    AudibleGame audible("Throne Room");
    Scene* field = audible.game.level.Field();
    ASSERT_NE(field, nullptr);
    const size_t before = QWSound::PlayingSounds().size();
    // The loudest moment the fight has: every spell, a hit and the battle music at once.
    for (const char* event : {"TO_BATTLE_BGM", "PLAY_SPELL_SPAWN", "PLAY_VOLLEY_ATTACK", "PLAY_LIGHTNING_TRAP_SPAWN",
                              "PLAY_EARTH_SPIKE_SPAWN", "PLAY_VOID_BLAST_SPAWN", "PLAY_ENE_IS_HIT",
                              "PLAY_PLAYER_ATTACK", "PLAY_SHIELD_BREAK", "PLAY_PLAYER_HURT"})
        QWSound::PostEvent(event, QWSound::UniversalGOID());
    ASSERT_GT(QWSound::PlayingSounds().size(), before + 6);
    audible.Frames(30);
    audible.Listen(1500);
    const Rendered out = audible.Recording();
    ASSERT_EQ(out.channels, 2);
    size_t clipped = 0;
    for (float sample : out.samples)
        clipped += std::abs(sample) >= 32767.0f / 32768.0f ? 1 : 0;
    const float peak = out.Peak(0, out.Frames());
    std::printf("fight mix: peak %.5f, %zu samples at full scale\n", peak, clipped);
    EXPECT_GT(peak, 0.05f);
    EXPECT_EQ(clipped, 0u);
}

// The boss's largest casts as they are made: nine bolts from the boss in one frame, each sounding its
// attack from its own sound object, then fourteen lightning traps and six earth spikes, each looping
// its own sound, then their hits landing together, over the battle music. Copies of one sound started
// together add up in step; the mix stays below full scale.
TEST(ShippedSoundFlow, TheBossLargestCastsAndTheirHitsStayBelowFullScale) {
    AudibleGame audible("Throne Room");
    ASSERT_NE(audible.game.level.Field(), nullptr);
    ECS& ecs = *audible.game.level.Field()->GetECS();
    const Entity boss = ecs.GetEntity("Boss");
    const Entity player = ecs.GetEntity("Player");
    ASSERT_TRUE(boss.ID() != 0 && player.ID() != 0);
    QWSound::PostEvent("TO_BATTLE_BGM", QWSound::UniversalGOID());
    audible.Frames(10);

    const vector2D from = ecs.GetComponent<Transform>(boss.ID()).Translation();
    const vector2D target = ecs.GetComponent<Transform>(player.ID()).Translation();
    std::vector<unsigned> spells;
    auto cast = [&](const char* archetype, int count, const std::function<void(unsigned, int)>& place) {
        for (int i = 0; i < count; ++i) {
            const unsigned spell = QWEntityFactory::Build(&ecs, archetype).ID();
            ASSERT_NE(spell, 0u) << archetype;
            place(spell, i);
            spells.push_back(spell);
        }
    };
    cast("FireVolley", 9, [&](unsigned bolt, int i) {
        ecs.GetComponent<Transform>(bolt).Translation() = from;
        ecs.GetComponent<BehaviourFireVolley>(bolt).SetTarget(target);
        const float turn = 0.7f * static_cast<float>(i);
        ecs.GetComponent<Physics>(bolt).Velocity() = vector2D(400.0f * std::cos(turn), 400.0f * std::sin(turn));
    });
    const size_t attacks = QWSound::CountPosted("PLAY_VOLLEY_ATTACK");
    audible.Frames(1);
    ASSERT_EQ(QWSound::CountPosted("PLAY_VOLLEY_ATTACK") - attacks, 9u);
    audible.Listen(200);
    // Traps and spikes stand in a row across the hall, clear of the hero.
    auto row = [&](unsigned spell, int i) {
        ecs.GetComponent<Transform>(spell).Translation() =
            vector2D(target.x + 400.0f + 90.0f * static_cast<float>(i % 14), target.y);
    };
    const size_t spawns = QWSound::CountPosted("PLAY_LIGHTNING_TRAP_SPAWN");
    cast("LightningTrap", 14, row);
    cast("EarthSpike", 6, row);
    audible.Frames(1);
    ASSERT_EQ(QWSound::CountPosted("PLAY_LIGHTNING_TRAP_SPAWN") - spawns, 14u);
    audible.Listen(400);
    for (const char* hit : {"PLAY_SPELL_HIT", "PLAY_ENE_IS_HIT", "PLAY_PLAYER_HURT"})
        for (unsigned spell : spells)
            QWSound::PostEvent(hit, ecs.GetComponent<Audio>(spell).GO_ID());
    audible.Listen(800);

    const Rendered out = audible.Recording();
    ASSERT_EQ(out.channels, 2);
    const size_t clipped = AtFullScale(out);
    const float peak = out.Peak(0, out.Frames());
    std::printf("casts' mix: peak %.5f, %zu samples at full scale\n", peak, clipped);
    EXPECT_GT(peak, 0.2f);
    EXPECT_EQ(clipped, 0u);
}

// Powerless, the held left button swings: the swing is heard from the player's own sound object at
// each turn of the swing, besides the volley the wisp fires from its own.
TEST(ShippedSoundFlow, ThePowerlessSwingIsHeard) {
    AudibleGame audible("Level One");
    Scene* field = audible.game.level.Field();
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned player = ecs.EManager().GetIDByName("Player");
    ASSERT_NE(player, 0u);
    audible.Frames(90);
    ASSERT_EQ(ecs.GetComponent<BehaviourPlayer>(player).mElement, BehaviourUnit::Powerless);
    const uint64_t voice = ecs.GetComponent<Audio>(player).GO_ID();
    ASSERT_GT(voice, QWSound::UniversalGOID());
    const size_t before = QWSound::CountPosted("PLAY_PLAYER_ATTACK", voice);
    audible.game.backend.buttons.insert(0); // the left mouse button
    audible.Frames(40);
    EXPECT_EQ(ecs.GetComponent<Animator>(player).CurrentAnim(), "Attack");
    audible.game.backend.buttons.erase(0);
    audible.Frames(10);
    // 40 frames of a two-frame cycle of 0.12 s a frame: the swing turns at least twice.
    EXPECT_GE(QWSound::CountPosted("PLAY_PLAYER_ATTACK", voice) - before, 2u);
}

} // namespace

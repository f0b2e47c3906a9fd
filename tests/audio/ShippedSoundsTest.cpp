#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "support/TempDir.h"

namespace {

// Every event name the game code posts, and the names the shipped content gives its components.
const char* const kGameEvents[] = {
    "STOP_ALL",
    "PAUSE_ALL",
    "RESUME_ALL",
    "TO_BATTLE_BGM",
    "TO_EXPLORE_BGM",
    "STOP_ALL_BOSS",
    "PLAY_STINGER_VICTORY",
    "PLAY_CHECKPOINT_REACHED",
    "PLAY_ATTACK_INEFFECTIVE",
    "PLAY_ENE_IS_HIT",
    "PLAY_VASE_BREAK",
    "PLAY_DOOR_OPEN",
    "PLAY_DOOR_CLOSE",
    "WEPCHRG_PLAY_DROPCHARGE",
    "PLAY_FIRE_RUNE_PICKUP",
    "PLAY_LIGHTNING_RUNE_PICKUP",
    "PLAY_EARTH_RUNE_PICKUP",
    "PLAY_PLAYER_JUMP",
    "PLAY_PLAYER_DOUBLE_JUMP",
    "PLAY_PLAYER_LAND",
    "PLAY_PLAYER_WALL_CLIMB",
    "PLAY_PLAYER_DEATH",
    "PLAY_PLAYER_POWERLESS_SWITCH",
    "PLAY_PLAYER_ATTACK",
    "PLAY_TRANSFORM_FIRE",
    "PLAY_TRANSFORM_lIGHTNING",
    "PLAY_TRANSFORM_EARTH",
    "PLAY_TRANSFORM_FLARE",
    "PLAY_FLARE_WINDUP",
    "PLAY_HOVER_CHAIN_SWING",
    "STOP_HOVER_CHAIN_SWING",
    "PLAY_HOLD_CHAIN_HALT",
    "PLAY_RELEASE_CHAIN_FORWARD",
    "PLAY_RELEASE_CHAIN_BACK",
    "PLAY_RELEASE_STONE_RAISE",
    "PLAY_RELEASE_STONE_LOWER",
    "PLAY_RELEASE_WOOD_RAISE",
    "PLAY_RELEASE_WOOD_LOWER",
    "PLAY_RELEASE_WOOD_FORWARD",
    "PLAY_RELEASE_WOOD_BACK",
    "PLAY_INTROTRACK",
    "STOP_INTROTRACK",
    "INCREASE_VOICE_VOLUME_BGM_TEST",
    "RESET_VOICE_VOLUME_BGM_TEST",
    "BGM_SWITCH_PLAY",
    "BGM_SET_SWITCH_NORMAL",
    "BGM_SET_SWITCH_SPOOKY",
    "BGM_SET_SWITCH_BRIGHT",
};

TEST(ShippedSounds, TheBanksCoverEveryEventAndEverySoundLoads) {
    QWSound::ResetForTests();
    RecordingSoundOutput output;
    SoundOutput::slot.Install(&output);
    QWSound sound;
    ::testing::internal::CaptureStdout();
    {
        qwtest::ScopedCwd root(qwtest::SourceDir());
        sound.Init();
    }
    for (const char* event : kGameEvents)
        EXPECT_TRUE(QWSound::HasEvent(event)) << event;
    // Each play event of the banks plays, and its stop form stops it again.
    int plays = 0;
    for (const char* event : kGameEvents) {
        const std::string name = event;
        if (name.rfind("PLAY_", 0) != 0)
            continue;
        QWSound::PostEvent(name, 1);
        EXPECT_EQ(QWSound::PlayingSounds().size(), 1u) << name;
        QWSound::PostEvent(QWSound::ConvertPlayToStop(name), 1);
        EXPECT_TRUE(QWSound::PlayingSounds().empty()) << name;
        ++plays;
    }
    EXPECT_GT(plays, 30);
    sound.Shutdown();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), ""); // no missing bank, sound or event
    EXPECT_GE(output.buffers.size(), 50u);
    for (const auto& buffer : output.buffers)
        EXPECT_FALSE(buffer.empty());
    SoundOutput::slot.Reset();
    QWSound::ResetForTests();
}

} // namespace

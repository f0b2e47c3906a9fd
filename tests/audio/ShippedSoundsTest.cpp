#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "audio/SoundFileHook.h"
#include "support/LogCapture.h"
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
    "PLAY_MENU_MUSIC",
    "PLAY_CREDITS_MUSIC",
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
    qwtest::LogCapture logCapture;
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
    EXPECT_EQ(logCapture.Take(), ""); // no missing bank, sound or event
    EXPECT_GE(output.buffers.size(), 50u);
    for (const auto& buffer : output.buffers)
        EXPECT_FALSE(buffer.empty());
    SoundOutput::slot.Reset();
    QWSound::ResetForTests();
}

// The music loops of the menus play on without a seam one hears: long enough not to come round every
// few seconds, and at the turn from the last sample to the first no gap and no jump.
TEST(ShippedSounds, TheMenuMusicLoopsWithoutAnAudibleSeam) {
    for (const char* file : {"music_menu.wav", "music_credits.wav"}) {
        SCOPED_TRACE(file);
        SoundFileHook::Decoded music;
        Report error;
        ASSERT_TRUE(SoundFileHook::Decode(qwtest::SourceDir() + "/Data/Audio/" + file, music, error)) << error.Text();
        ASSERT_EQ(music.channels, 1);
        const std::vector<float>& s = music.samples;
        const size_t n = s.size();
        const double seconds = static_cast<double>(n) / music.sampleRate;
        EXPECT_GE(seconds, 15.0);
        // Loudness over 10 ms windows: around the seam (the loop played twice) no window falls far
        // below the music's own level.
        const size_t window = static_cast<size_t>(music.sampleRate / 100);
        auto rms = [&](size_t from) {
            double sum = 0.0;
            for (size_t i = 0; i < window; ++i)
                sum += static_cast<double>(s[(from + i) % n]) * s[(from + i) % n];
            return std::sqrt(sum / static_cast<double>(window));
        };
        double whole = 0.0;
        for (float v : s)
            whole += static_cast<double>(v) * v;
        whole = std::sqrt(whole / static_cast<double>(n));
        double quietest = 1.0;
        for (size_t from = n - 5 * window; from != window * 4; from = (from + window / 2) % n)
            quietest = std::min(quietest, rms(from));
        EXPECT_GT(quietest, 0.3 * whole);
        // No click: the turn is no bigger a step than the music takes anywhere else.
        float largest = 0.0f;
        for (size_t i = 1; i < n; ++i)
            largest = std::max(largest, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s[0] - s[n - 1]), largest);
    }
}

} // namespace

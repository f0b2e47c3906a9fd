/*
 * Runs the sound module on real bank and wave files while a recording output takes the place of
 * the sound device. SetUp installs the output and copies the sounds; a test then calls WriteBanks
 * and Start, in that order, and posts its events. The output slot and much of QWSound's state are
 * static, so they are cleared around each test.
 */
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "audio/RecordingSoundOutput.h"
#include "support/TempDir.h"

// A sound module over a recording output, started in a temporary folder whose Data/Audio/ holds the
// banks a test writes and copies of shipped sounds under short names.
class SoundFixture : public ::testing::Test {
protected:
    // Buses, the three volume parameters, the music group and the "all" events.
    static constexpr const char* kInitBank = R"({
      "Buses": ["Music", "SFX", "Ambience", "Voice"],
      "Parameters": [{"Name": "SETTINGS_MUSIC", "Bus": "Music"}, {"Name": "SETTINGS_SFX", "Bus": "SFX"},
                     {"Name": "SETTINGS_AMBIENCE", "Bus": "Ambience"}],
      "StateGroups": [{"Name": "Music", "Bus": "Music",
                       "Tracks": {"Explore": "explore.wav", "Battle": "battle.wav", "None": ""}}],
      "Events": [{"Name": "STOP_ALL", "Actions": [{"Type": "StopAll"}]},
                 {"Name": "PAUSE_ALL", "Actions": [{"Type": "PauseAll"}]},
                 {"Name": "RESUME_ALL", "Actions": [{"Type": "ResumeAll"}]}]})";
    // The buses, the Music group and SETTINGS_SFX used here are declared in kInitBank, and the
    // wave names are the copies made in SetUp, so a change there has to be matched here.
    static constexpr const char* kMasterBank = R"({"Events": [
      {"Name": "PLAY_BLIP", "Actions": [{"Type": "Play", "Sound": "blip.wav", "Bus": "SFX", "Gain": 0.5}]},
      {"Name": "STOP_BLIP", "Actions": [{"Type": "Stop", "Sound": "blip.wav"}]},
      {"Name": "PLAY_HUM", "Actions": [{"Type": "Play", "Sound": "hum.wav", "Bus": "Ambience", "Loop": true}]},
      {"Name": "STOP_HUM", "Actions": [{"Type": "Stop", "Sound": "hum.wav"}]},
      {"Name": "STOP_HUM_EVERYWHERE", "Actions": [{"Type": "Stop", "Sound": "hum.wav", "Scope": "All"}]},
      {"Name": "TO_BATTLE_BGM", "Actions": [{"Type": "SetState", "Group": "Music", "State": "Battle"}]},
      {"Name": "TO_EXPLORE_BGM", "Actions": [{"Type": "SetState", "Group": "Music", "State": "Explore"}]},
      {"Name": "MUTE_SFX", "Actions": [{"Type": "SetParameter", "Parameter": "SETTINGS_SFX", "Value": 0}]}]})";

    void SetUp() override {
        QWSound::ResetForTests();
        SoundOutput::slot.Install(&output);
        const std::filesystem::path shipped = std::filesystem::path(qwtest::SourceDir()) / "Data/Audio";
        const std::filesystem::path audio = dir.Path() / "Data/Audio";
        std::filesystem::create_directories(audio);
        // The first pair spells out its type so that the list's type can be deduced. A missing
        // source makes copy_file throw, which fails the test here.
        for (const auto& [from, to] : {std::pair{"player_jump.wav", "blip.wav"},
                                       {"torch_idle.wav", "hum.wav"},
                                       {"music_explore.wav", "explore.wav"},
                                       {"music_battle.wav", "battle.wav"}})
            std::filesystem::copy_file(shipped / from, audio / to);
    }
    // Shutdown runs while the output is still installed, and the slot is emptied before the output
    // member is destroyed.
    void TearDown() override {
        if (started)
            sound.Shutdown();
        QWSound::ResetForTests();
        SoundOutput::slot.Reset();
    }

    void WriteBanks(const std::string& init = kInitBank, const std::string& master = kMasterBank) {
        dir.Write("Data/Audio/Init.bnk", init);
        dir.Write("Data/Audio/Master_Bank.bnk", master);
    }
    // The working directory changes before Init so that relative paths such as Data/Audio/Init.bnk
    // lead into the temporary folder.
    void Start() {
        cwd = std::make_unique<qwtest::ScopedCwd>(dir.Path());
        sound.Init();
        started = true;
    }
    // The buffer the output holds for the sound engine's copy of that file (buffers are made in bank order).
    static const QWSound::PlayingSound* Playing(const std::vector<QWSound::PlayingSound>& all,
                                                const std::string& sound) {
        // The result points into the caller's vector and is valid as long as that vector is. The
        // first match wins when a sound plays twice.
        for (const auto& p : all)
            if (p.sound == sound)
                return &p;
        return nullptr;
    }

    // Members are destroyed in reverse order: the sound module goes first, then the working
    // directory guard, then the folder, then the output.
    RecordingSoundOutput output;
    qwtest::TempDir dir;
    std::unique_ptr<qwtest::ScopedCwd> cwd;
    QWSound sound;
    bool started = false;
};

/*
 * Drives the sound module with small banks in a temporary folder and compares two views of the
 * result: PlayingSounds, which is what the engine believes is playing, and the fixture's recording
 * output, which is what the voices were told. The two can differ, since a loop may count as
 * playing while it waits without a voice. Banks and output settings have to be in place before
 * Start, which loads the one and opens the other. Posts and parameter changes act at once, while
 * Update ends a frame: it collects finished voices and lets waiting loops in.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <gtest/gtest.h>

#include "audio/SoundFixture.h"

namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Counts occurrences, not lines: two on one line give 2. The search resumes one character after
// each hit, so overlapping ones count as well ("aa" is found twice in "aaa").
size_t Lines(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(SoundFixture, StartUpAndShutDownRunInTheirOrder) {
    WriteBanks();
    Start();
    const std::vector<std::string> startUp = {
        "MemoryMgr::Init",
        "StreamMgr::Create",
        "StreamMgr::SetFileLocationResolver",
        "StreamMgr::CreateDevice",
        "SoundEngine::Init",
        "MusicEngine::Init",
        "AddBasePath Data/Audio/",
        "StreamMgr::SetCurrentLanguage English(US)",
        "SoundEngine::LoadBank Init.bnk",
        "SoundEngine::LoadBank Master_Bank.bnk",
        "SoundEngine::SetDefaultListeners 0",
    };
    // The whole log is compared, so an extra call or two swapped ones fail just as a lacking one
    // does.
    EXPECT_EQ(QWSound::CallLog(), startUp);
    // Start-up registers the listener as 0 and a standard emitter as 1. That is why other tests
    // post on 1 without adding an object, and why the first AddGO there yields 2.
    EXPECT_EQ(sound.GameObjects(), (std::vector<QWSound::GameObjectID>{0, 1}));
    EXPECT_EQ(QWSound::GameObjectName(0), "StdListener");
    EXPECT_EQ(QWSound::GameObjectName(1), "StdEmitter");
    EXPECT_NE(sound.InitBankID(), sound.MasterBankID());

    sound.Shutdown();
    started = false;
    // Shutdown appends to the same log, so the start-up calls stay in front. The tear-down mirrors
    // them: the master bank goes before the init bank it was loaded after, and the memory manager,
    // first to come, is the last to go.
    std::vector<std::string> expected = startUp;
    for (const std::string& call :
         {std::string("SoundEngine::UnregisterAllGameObj"),
          "SoundEngine::UnloadBank " + std::to_string(sound.MasterBankID()),
          "SoundEngine::UnloadBank " + std::to_string(sound.InitBankID()), std::string("SoundEngine::ClearBanks"),
          std::string("MusicEngine::Term"), std::string("SoundEngine::Term"), std::string("FileHook::Term"),
          std::string("StreamMgr::SetFileLocationResolver(none)"), std::string("StreamMgr::DestroyDevice"),
          std::string("StreamMgr::Destroy"), std::string("MemoryMgr::Term")})
        expected.push_back(call);
    EXPECT_EQ(QWSound::CallLog(), expected);
    EXPECT_FALSE(QWSound::IsGameObjectRegistered(0));
    EXPECT_FALSE(output.open);
}

TEST_F(SoundFixture, EventsPlayOnTheirObjectAndStopByTheirStopForm) {
    WriteBanks();
    Start();
    const QWSound::GameObjectID torch = sound.AddGO("Torch");
    QWSound::PostEvent("play_blip", 1); // any letter case
    QWSound::PostEvent("PLAY_HUM", torch);
    auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 2u);
    const auto* blip = Playing(playing, "blip.wav");
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->gameObject, 1u);
    EXPECT_EQ(blip->bus, "SFX");
    EXPECT_FLOAT_EQ(blip->gain, 0.5f);
    EXPECT_FALSE(blip->loop);
    const auto* hum = Playing(playing, "hum.wav");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->loop);
    EXPECT_EQ(output.ActiveCount(), 2);

    // The stop form on another object leaves the hum alone; on its own object it stops it.
    QWSound::PostEvent(QWSound::ConvertPlayToStop("PLAY_HUM"), 1);
    // The hum belongs to the torch, so a stop posted on object 1 has nothing of its own to end.
    EXPECT_NE(Playing(QWSound::PlayingSounds(), "hum.wav"), nullptr);
    QWSound::PostEvent(QWSound::ConvertPlayToStop("PLAY_HUM"), torch);
    EXPECT_EQ(Playing(QWSound::PlayingSounds(), "hum.wav"), nullptr);
    EXPECT_EQ(output.ActiveCount(), 1);
}

TEST_F(SoundFixture, AllActionsReachTheObjectsSoundsOrEverySoundFromTheListener) {
    struct Case {
        const char* event;
        QWSound::GameObjectID on; // 2: the torch, 3: the door, 0: the listener
        bool torchPlaying, torchPaused, doorPlaying, doorPaused;
    };
    // In each row the event acts on two looping hums, one per object. A paused sound still counts
    // as playing, so the PAUSE_ALL rows expect true in both columns. The last row is posted on
    // object 1, which has no hum, and still ends both.
    const Case kCases[] = {
        {"STOP_ALL", 2, false, false, true, false},
        {"STOP_ALL", 0, false, false, false, false},
        {"PAUSE_ALL", 2, true, true, true, false},
        {"PAUSE_ALL", 0, true, true, true, true},
        {"STOP_HUM_EVERYWHERE", 1, false, false, false, false},
    };
    WriteBanks();
    Start();
    const QWSound::GameObjectID torch = sound.AddGO("Torch");
    const QWSound::GameObjectID door = sound.AddGO("Door");
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.event) + " on " + std::to_string(c.on));
        // Posted from the listener, this clears what the row before left behind, paused hums
        // included.
        QWSound::PostEvent("STOP_ALL", 0);
        QWSound::PostEvent("PLAY_HUM", torch);
        // No Update separates the two posts, so at least one hum waits silently under the rule for
        // loops of one clip. The flags are therefore read from PlayingSounds, which lists waiting
        // loops too, and not from the voices.
        QWSound::PostEvent("PLAY_HUM", door);
        QWSound::PostEvent(c.event, c.on);
        bool torchPlaying = false, torchPaused = false, doorPlaying = false, doorPaused = false;
        // Only the two hums can be listed here, so whatever is not on the torch is on the door. An
        // object whose hum was stopped has no entry and keeps both flags false.
        for (const auto& p : QWSound::PlayingSounds()) {
            (p.gameObject == torch ? torchPlaying : doorPlaying) = true;
            (p.gameObject == torch ? torchPaused : doorPaused) = p.paused;
        }
        EXPECT_EQ(torchPlaying, c.torchPlaying);
        EXPECT_EQ(torchPaused, c.torchPaused);
        EXPECT_EQ(doorPlaying, c.doorPlaying);
        EXPECT_EQ(doorPaused, c.doorPaused);
    }
    QWSound::PostEvent("RESUME_ALL", 0);
    for (const auto& p : QWSound::PlayingSounds())
        EXPECT_FALSE(p.paused);
    for (const auto& v : output.voices)
        EXPECT_FALSE(v.paused);
}

TEST_F(SoundFixture, VolumeParametersScaleTheirBusAndPlayingVoices) {
    WriteBanks();
    Start();
    QWSound::PostEvent("PLAY_BLIP", 1);
    // Finds the blip only if it went to voice 0. An unused voice 0 holds buffer 0, an ID
    // CreateBuffer never hands out, so the lookup would give -1 and the next check would end the
    // test.
    const int voice = output.VoiceOf(output.voices[0].buffer);
    ASSERT_GE(voice, 0);
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.5f);
    QWSound::SetRTPCValue("SETTINGS_SFX", 50.0f);
    // The clip's own 0.5 times 50 percent. The playing voice is adjusted by the call itself, with
    // no Update in between.
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.25f);
    QWSound::SetRTPCValue("SETTINGS_MUSIC", 0.0f); // another bus
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.25f);
    QWSound::SetRTPCValue("SETTINGS_SFX", 250.0f); // clamped to the range
    // Unclamped, 250 would give 0.5 * 2.5 = 1.25; the clamped value acts as 100 and brings back
    // the 0.5.
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.5f);
    QWSound::PostEvent("MUTE_SFX", 1); // an event may set a parameter too
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.0f);
    EXPECT_EQ(QWSound::GetRTPCValue("settings_sfx"), 0.0f);
    QWSound::SetRTPCValue("SETTINGS_SFX", 80.0f, 5); // a value on one object does not drive the bus
    // Had the value for object 5 reached the bus, the gain would be 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.0f);
}

// A bank of 20,000 buses loads (in time linear in its size: bench_audio's BM_LoadBankOfBuses) and
// every bus is still found by its name, whatever its case; a name given twice is one bus.
TEST_F(SoundFixture, ABankOfTwentyThousandBusesFindsEachBus) {
    std::string buses;
    for (int i = 0; i < 20000; ++i)
        buses += "\"Bus" + std::to_string(i) + "\", ";
    // Each generated name ends in a comma, so the list runs on into "SFX" and "sfx", the name
    // given twice. SETTINGS_FIRST refers to "Bus0" as "bus0" to test the lookup in another case
    // among all the others.
    WriteBanks(R"({"Buses": [)" + buses + R"("SFX", "sfx"],
      "Parameters": [{"Name": "SETTINGS_SFX", "Bus": "SFX"}, {"Name": "SETTINGS_FIRST", "Bus": "bus0"}]})");
    Start();
    QWSound::PostEvent("PLAY_BLIP", 1);
    const int voice = output.VoiceOf(output.voices[0].buffer);
    ASSERT_GE(voice, 0);
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.5f);
    QWSound::SetRTPCValue("SETTINGS_FIRST", 0.0f); // another bus
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.5f);
    QWSound::SetRTPCValue("SETTINGS_SFX", 50.0f);
    // The blip follows the parameter although its bus was listed twice: both spellings lead to the
    // same bus.
    EXPECT_FLOAT_EQ(output.voices[voice].gain, 0.25f);
}

TEST_F(SoundFixture, MusicFollowsTheStateOfItsGroup) {
    WriteBanks();
    Start();
    QWSound::PostEvent("TO_BATTLE_BGM", 1);
    EXPECT_EQ(QWSound::GetState("music"), "Battle");
    auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].sound, "battle.wav");
    EXPECT_TRUE(playing[0].loop);
    EXPECT_EQ(playing[0].bus, "Music");
    const int voice = output.VoiceOf(output.voices[0].buffer);
    ASSERT_GE(voice, 0);
    // Start raises this count, so comparing it later tells a track that played on from one that
    // was started again on the same voice.
    const int starts = output.voices[voice].starts;

    QWSound::PostEvent("TO_BATTLE_BGM", 1); // the same track keeps playing from where it is
    EXPECT_EQ(output.voices[voice].starts, starts);
    QWSound::SetState("Music", "Explore");
    playing = QWSound::PlayingSounds();
    // One entry, not two: the battle track has ended by the time the call returns.
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].sound, "explore.wav");
    QWSound::SetState("MUSIC", "None");
    EXPECT_TRUE(QWSound::PlayingSounds().empty());
    QWSound::SetState("Music", "Battle");
    // The stop silences the battle track, and the event after it asks for the very state set
    // before. Asking for the same state leaves a playing track alone but has to start a silent
    // one, so the engine can't go by the state name alone.
    QWSound::PostEvent("STOP_ALL", 0);
    QWSound::PostEvent("TO_BATTLE_BGM", 1); // stopped music starts again on the next change
    EXPECT_EQ(QWSound::PlayingSounds().size(), 1u);
}

TEST_F(SoundFixture, PositionPansAgainstTheListener) {
    WriteBanks();
    Start();
    const QWSound::GameObjectID torch = sound.AddGO("Torch");
    QWSound::SoundPosition at;
    at.x = 50.0f;
    QWSound::SetPosition(torch, at);
    QWSound::PostEvent("PLAY_HUM", torch);
    const int voice = output.VoiceOf(output.voices[0].buffer) >= 0 ? output.VoiceOf(output.voices[0].buffer) : 0;
    ASSERT_TRUE(output.voices[voice].active);
    // Pan is the distance to the right of the listener over 100 units, held between -1 and 1: 50
    // gives 0.5 and 400 gives 1.
    EXPECT_FLOAT_EQ(output.voices[voice].pan, 0.5f);
    at.x = 400.0f;
    QWSound::SetPosition(torch, at);
    EXPECT_FLOAT_EQ(output.voices[voice].pan, 1.0f);
    QWSound::SoundPosition listener;
    listener.x = 500.0f;
    QWSound::SetPosition(QWSound::UniversalListener(), listener); // the listener moves past the torch
    // The torch at 400 is now 100 units left of the listener at 500, hence -1. Moving the listener
    // re-pans a voice that is already playing.
    EXPECT_FLOAT_EQ(output.voices[voice].pan, -1.0f);
    // A position that is not a number falls back to the centre, so no NaN reaches the output as a
    // pan.
    at.x = std::nanf("");
    QWSound::SetPosition(torch, at);
    EXPECT_FLOAT_EQ(output.voices[voice].pan, 0.0f);
}

TEST_F(SoundFixture, SuspendPausesTheDeviceUntilWakeUp) {
    WriteBanks();
    Start();
    sound.SuspendAudio();
    EXPECT_TRUE(output.devicePaused);
    sound.Update();
    EXPECT_FALSE(output.devicePaused);
    // The one render comes from Update; neither start-up nor suspending counts as one.
    EXPECT_EQ(QWSound::RenderCount(), 1u);
}

TEST_F(SoundFixture, RenderingHandsBackVoicesThatRanOut) {
    WriteBanks();
    Start();
    QWSound::PostEvent("PLAY_BLIP", 1);
    QWSound::PostEvent("PLAY_HUM", 1);
    ASSERT_EQ(QWSound::PlayingSounds().size(), 2u);
    // Picks the blip's voice by its being the one that does not loop, without assuming which
    // number it got. Finish changes only the output, so the engine still lists the blip until the
    // Update below.
    for (size_t v = 0; v < output.voices.size(); ++v)
        if (output.voices[v].active && !output.voices[v].loop)
            output.Finish(static_cast<int>(v));
    sound.Update();
    const auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].sound, "hum.wav");
}

TEST_F(SoundFixture, AFullVoicePoolGivesTheOldestOneShotAway) {
    // Has to come before Start, as the voices are laid out when the output opens.
    output.voiceCount = 3;
    WriteBanks(kInitBank, R"({"Events": [
      {"Name": "PLAY_BLIP", "Actions": [{"Type": "Play", "Sound": "blip.wav", "Bus": "SFX"}]},
      {"Name": "PLAY_TICK", "Actions": [{"Type": "Play", "Sound": "explore.wav", "Bus": "SFX"}]},
      {"Name": "PLAY_HUM", "Actions": [{"Type": "Play", "Sound": "hum.wav", "Bus": "Ambience", "Loop": true}]}]})");
    Start();
    QWSound::PostEvent("PLAY_HUM", 1);
    QWSound::PostEvent("PLAY_BLIP", 2);
    QWSound::PostEvent("PLAY_TICK", 3);
    // Starts a new frame. Without it the blip on 4 would join the one on 2 as a copy started in
    // the same frame, and the full pool would not be put to the test.
    sound.Update();
    QWSound::PostEvent("PLAY_BLIP", 4);
    const auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 3u);
    std::vector<QWSound::GameObjectID> objects;
    for (const auto& p : playing)
        objects.push_back(p.gameObject);
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, (std::vector<QWSound::GameObjectID>{1, 3, 4})); // the loop stays, blip on 2 went
}

// Copies of one clip add up in step: started in one frame they play as one voice, and at most two
// of its one-shots play at once, the oldest giving way. Loops (a torch on each object) are not held.
TEST_F(SoundFixture, OneClipsOneShotsJoinInAFrameAndPlayAtMostTwoAtOnce) {
    // More voices than the test can use, so that the limit of two per clip decides and not a full
    // pool.
    output.voiceCount = 16;
    WriteBanks();
    Start();
    auto blips = [] {
        std::vector<QWSound::GameObjectID> objects;
        for (const auto& p : QWSound::PlayingSounds())
            if (p.sound == "blip.wav")
                objects.push_back(p.gameObject);
        std::sort(objects.begin(), objects.end());
        return objects;
    };
    for (QWSound::GameObjectID object = 1; object <= 5; ++object)
        QWSound::PostEvent("PLAY_BLIP", object);
    // The posts on 2 to 5 joined the voice of object 1 and have no entries of their own.
    EXPECT_EQ(blips(), (std::vector<QWSound::GameObjectID>{1}));
    sound.Update();
    QWSound::PostEvent("PLAY_BLIP", 6);
    EXPECT_EQ(blips(), (std::vector<QWSound::GameObjectID>{1, 6}));
    sound.Update();
    QWSound::PostEvent("PLAY_BLIP", 7);
    // Objects 1 and 6 held the two places; 1 was the older and made room for 7.
    EXPECT_EQ(blips(), (std::vector<QWSound::GameObjectID>{6, 7}));
    EXPECT_EQ(output.ActiveCount(), 2);
}

// Loops of one clip on many objects (a row of traps): those started in the frame of another, and any
// beyond two, wait silent but count as playing; at the next frame with room the oldest waiting one
// sounds. Each trap stands 10 units further right, so the pan of a sounding voice names its trap.
TEST_F(SoundFixture, OneClipsLoopsBeyondTheFirstOfAFrameWaitForRoom) {
    output.voiceCount = 16;
    WriteBanks();
    Start();
    std::vector<QWSound::GameObjectID> traps;
    for (int i = 1; i <= 6; ++i) {
        traps.push_back(sound.AddGO("Trap"));
        QWSound::SoundPosition at;
        at.x = 10.0f * static_cast<float>(i);
        QWSound::SetPosition(traps.back(), at);
    }
    auto sounding = [this] {
        std::vector<int> which; // 1 for the first trap
        for (const auto& v : output.voices)
            if (v.active)
                which.push_back(static_cast<int>(std::lround(v.pan * 10.0f)));
        std::sort(which.begin(), which.end());
        return which;
    };
    for (int i = 0; i < 3; ++i)
        QWSound::PostEvent("PLAY_HUM", traps[i]);
    EXPECT_EQ(QWSound::PlayingSounds().size(), 3u);
    // Trap 1 sounds while 2 and 3 wait, as all three were posted in one frame.
    EXPECT_EQ(sounding(), (std::vector<int>{1}));
    sound.Update(); // the next frame: the oldest waiting one sounds
    EXPECT_EQ(sounding(), (std::vector<int>{1, 2}));
    QWSound::PostEvent("PLAY_HUM", traps[3]);
    sound.Update();
    QWSound::PostEvent("PLAY_HUM", traps[4]);
    EXPECT_EQ(sounding(), (std::vector<int>{1, 2})); // two sound already
    EXPECT_EQ(QWSound::PlayingSounds().size(), 5u);
    // This frees a place, but it stays empty until the next Update, which is when waiting loops
    // are let in.
    QWSound::PostEvent("STOP_HUM", traps[0]);
    EXPECT_EQ(sounding(), (std::vector<int>{2}));
    sound.Update(); // the oldest waiting one takes its place
    EXPECT_EQ(sounding(), (std::vector<int>{2, 3}));
    // Trap 5 is still waiting, whereas trap 3 is sounding and leaves a place. Only trap 4 is left
    // to take it, so 2 and 4 sound afterwards.
    QWSound::PostEvent("STOP_HUM", traps[4]); // a waiting one goes quietly
    QWSound::PostEvent("STOP_HUM", traps[2]);
    sound.Update();
    EXPECT_EQ(sounding(), (std::vector<int>{2, 4}));
    EXPECT_EQ(QWSound::PlayingSounds().size(), 2u);
    // Summed over the voices because one of them may have been used more than once. Traps 1 to 4
    // each started once; trap 5 was stopped while waiting and adds nothing.
    const int starts = std::accumulate(output.voices.begin(), output.voices.end(), 0,
                                       [](int n, const auto& v) { return n + v.starts; });
    EXPECT_EQ(starts, 4); // waiting loops never started
    // Traps 2 and 4 hold both places, so trap 6 waits. STOP_ALL has to drop it from the queue too,
    // or the Update below would let it sound.
    QWSound::PostEvent("PLAY_HUM", traps[5]);
    QWSound::PostEvent("STOP_ALL", QWSound::UniversalListener());
    sound.Update();
    EXPECT_TRUE(QWSound::PlayingSounds().empty());
    EXPECT_TRUE(sounding().empty());
}

TEST_F(SoundFixture, UnknownEventsPlayNothingAndAreNamedOnce) {
    WriteBanks();
    Start();
    CaptureStdout();
    QWSound::PostEvent("PLAY_NOTHING_HERE", 1);
    QWSound::PostEvent("play_nothing_here", 1);
    QWSound::PostEvent("PLAY_OTHER", 1);
    // Ends the capture before the checks, so that their failure messages are printed and not
    // swallowed.
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(Lines(out, "PLAY_NOTHING_HERE"), 1u) << out;
    EXPECT_EQ(Lines(out, "PLAY_OTHER"), 1u) << out;
    EXPECT_TRUE(QWSound::PlayingSounds().empty());
    // Posts are counted even when no bank has the event, and both spellings go under one name.
    EXPECT_EQ(QWSound::CountPosted("PLAY_NOTHING_HERE", 1), 2u);
}

TEST_F(SoundFixture, BrokenBanksLeaveTheGameSilentWithOneLine) {
    struct Case {
        const char* name;
        const char* master; // null: no file
        const char* line;
    };
    // Balanced brackets 100,000 levels deep: a parser that calls itself for each level could run
    // out of stack. The bank has to be turned down like any other that does not parse.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Case kCases[] = {
        {"missing", nullptr, "\"Master_Bank.bnk\" not found"},
        {"not JSON", "{\"Events\": [", "\"Master_Bank.bnk\" does not parse"},
        {"an array", "[1, 2]", "\"Master_Bank.bnk\" does not parse"},
        {"deep nesting", deep.c_str(), "\"Master_Bank.bnk\" does not parse"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The engine's events and sounds are shared by all instances, so each case starts by
        // clearing what the one before loaded.
        QWSound::ResetForTests();
        dir.Write("Data/Audio/Init.bnk", kInitBank);
        // Removing a file that does not exist is no error, so this also works when no case has
        // written one yet.
        std::filesystem::remove(dir.Path() / "Data/Audio/Master_Bank.bnk");
        if (c.master != nullptr)
            dir.Write("Data/Audio/Master_Bank.bnk", c.master);
        CaptureStdout();
        QWSound module;
        {
            // The banks are looked up under the relative path Data/Audio/, so Init has to run with
            // the temporary folder as the working directory.
            qwtest::ScopedCwd inside(dir.Path());
            module.Init();
        }
        QWSound::PostEvent("PLAY_BLIP", 1);
        const std::string out = GetCapturedStdout();
        EXPECT_EQ(Lines(out, "Sound: bank"), 1u) << out;
        EXPECT_EQ(Lines(out, c.line), 1u) << out;
        EXPECT_TRUE(QWSound::PlayingSounds().empty());
        EXPECT_TRUE(QWSound::HasEvent("STOP_ALL")); // the other bank still loaded
        module.Shutdown();
    }
}

TEST_F(SoundFixture, BankEntriesOfTheWrongShapeAreLeftOut) {
    WriteBanks(kInitBank, R"({"Events": [
        {"Name": "PLAY_BLIP", "Actions": [{"Type": "Play", "Sound": "blip.wav", "Bus": "SFX"}]},
        {"Name": 7, "Actions": []},
        {"Name": "PLAY_ODD", "Actions": [{"Type": "Dance"}, {"Type": "Play"}, "text",
                                         {"Type": "Play", "Sound": "../../etc/passwd"}]},
        {"Name": "PLAY_MISSING", "Actions": [{"Type": "Play", "Sound": "nowhere.wav"}]}]})");
    CaptureStdout();
    Start();
    const std::string out = GetCapturedStdout();
    // The four are the event named 7 and, within PLAY_ODD, the unknown type, the Play without a
    // sound and the bare text. The two entries with a file that can't be used have the right
    // shape; they are reported by name instead.
    EXPECT_EQ(Lines(out, "left out 4 entries"), 1u) << out;
    EXPECT_EQ(Lines(out, "\"nowhere.wav\" not found"), 1u) << out;
    EXPECT_EQ(Lines(out, "\"../../etc/passwd\" not found"), 1u) << out;
    // The files were already looked for while the bank loaded, so these posts find no sound to
    // play.
    QWSound::PostEvent("PLAY_ODD", 1);
    QWSound::PostEvent("PLAY_MISSING", 1);
    EXPECT_TRUE(QWSound::PlayingSounds().empty());
    QWSound::PostEvent("PLAY_BLIP", 1);
    EXPECT_EQ(QWSound::PlayingSounds().size(), 1u);
}

TEST_F(SoundFixture, SoundFileNamesFromABankArePlainNamesInTheSoundFolders) {
    // Every named file exists, so only the name decides whether it plays.
    const std::filesystem::path audio = dir.Path() / "Data/Audio";
    // The first copy lies in the sound folder itself and is refused for the two dots in its name
    // alone. The second lies one level above and is named once by a relative and once by a full
    // path.
    std::filesystem::copy_file(audio / "blip.wav", audio / "odd..name.wav");
    std::filesystem::copy_file(audio / "blip.wav", dir.Path() / "Data/outside.wav");
    struct Case {
        std::string sound;
        bool plays;
    };
    const Case kCases[] = {
        {"blip.wav", true},
        {"../outside.wav", false},
        {(dir.Path() / "Data/outside.wav").string(), false},
        {"odd..name.wav", false},
        {"..", false},
    };
    std::string events;
    // Builds one event per case, PLAY_CASE_0 and up, with a comma before each but the first. The
    // index ties the event to its row when it is posted below.
    for (size_t i = 0; i < std::size(kCases); ++i)
        events += std::string(i == 0 ? "" : ",") + R"({"Name": "PLAY_CASE_)" + std::to_string(i) +
                  R"(", "Actions": [{"Type": "Play", "Sound": ")" + kCases[i].sound + R"("}]})";
    WriteBanks(kInitBank, R"({"Events": [)" + events + "]}");
    CaptureStdout();
    Start();
    const std::string out = GetCapturedStdout();
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(c.sound);
        // A refused name is reported exactly once, at loading, and an accepted one not at all.
        EXPECT_EQ(Lines(out, "Sound: sound file \"" + c.sound + "\" not found under the sound folders"),
                  c.plays ? 0u : 1u)
            << out;
        QWSound::PostEvent("PLAY_CASE_" + std::to_string(i), 1);
        EXPECT_EQ(Playing(QWSound::PlayingSounds(), c.sound) != nullptr, c.plays);
    }
}

TEST_F(SoundFixture, WithoutADeviceTheStateIsKeptSilently) {
    output.deviceAvailable = false;
    WriteBanks();
    CaptureStdout();
    Start();
    QWSound::PostEvent("PLAY_BLIP", 1);
    QWSound::PostEvent("TO_BATTLE_BGM", 1);
    sound.Update();
    const std::string out = GetCapturedStdout();
    // Compared as a whole: the missing device is told once, and neither the posts nor the Update
    // add a line.
    EXPECT_EQ(out, "Sound: no audio device; the game runs without sound\n");
    EXPECT_TRUE(QWSound::PlayingSounds().empty());
    EXPECT_EQ(QWSound::CountPosted("PLAY_BLIP", 1), 1u);
    EXPECT_EQ(QWSound::GetState("Music"), "Battle");
    EXPECT_EQ(QWSound::GameObjectName(1), "StdEmitter");
    // Without a device no clip is handed over, while counts, states and object names go on as
    // usual.
    EXPECT_TRUE(output.buffers.empty());
}

TEST_F(SoundFixture, ALanguageFolderComesBeforeTheBaseFolder) {
    WriteBanks(kInitBank, R"({"Events": [
        {"Name": "PLAY_LINE", "Actions": [{"Type": "Play", "Sound": "line.wav", "Bus": "Voice"}]}]})");
    const std::filesystem::path audio = dir.Path() / "Data/Audio";
    std::filesystem::create_directories(audio / "English(US)");
    std::filesystem::copy_file(audio / "blip.wav", audio / "line.wav");            // 0.35 s
    std::filesystem::copy_file(audio / "hum.wav", audio / "English(US)/line.wav"); // 1.5 s
    Start();
    QWSound::PostEvent("PLAY_LINE", 1);
    ASSERT_EQ(output.ActiveCount(), 1);
    // IDs count up from 1, so the number of buffers is also the ID of the newest one, and this
    // finds the voice that plays it.
    const int voice = output.VoiceOf(static_cast<SoundOutput::BufferID>(output.buffers.size()));
    ASSERT_GE(voice, 0);
    // The language folder's copy has 22050 * 1.5 = 33075 samples; the base folder's, at 0.35 s,
    // would have about 7,700.
    EXPECT_EQ(output.buffers.back().size(), static_cast<size_t>(22050 * 1.5));
}

TEST_F(SoundFixture, UnregisteringAnObjectStopsItsSounds) {
    WriteBanks();
    Start();
    const QWSound::GameObjectID torch = sound.AddGO("Torch");
    QWSound::PostEvent("PLAY_HUM", torch);
    sound.Update(); // in the torch's frame the second loop would wait
    QWSound::PostEvent("PLAY_HUM", 1);
    sound.RemoveGO(torch);
    const auto playing = QWSound::PlayingSounds();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].gameObject, 1u);
    // The torch's voice is freed by RemoveGO itself, without an Update, and the hum on object 1
    // keeps its own although the clip is the same.
    EXPECT_EQ(output.ActiveCount(), 1);
}

} // namespace

/*
 * Checks the sound module's bookkeeping without listening to any output: object ids, the record of
 * posted events, parameters, states and suspension. Much of that state is static in QWSound and
 * outlives a single object, so the fixture clears it before and after each test. Several tests
 * post or set values without calling Init, since the record is kept either way.
 */
#include <gtest/gtest.h>

#include "audio/QWSound.h"

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { QWSound::ResetForTests(); }
    void TearDown() override { QWSound::ResetForTests(); }
};

// Init takes ids 0 and 1 for the listener and the emitter, which is why the first object added in
// later tests gets 2. Shutdown has to give both back.
TEST_F(SoundTest, InitRegistersListenerAndEmitter) {
    QWSound sound;
    sound.Init();
    EXPECT_EQ(QWSound::GameObjectName(QWSound::UniversalListener()), "StdListener");
    EXPECT_EQ(QWSound::GameObjectName(QWSound::UniversalGOID()), "StdEmitter");
    EXPECT_EQ(sound.GameObjects(), (std::vector<QWSound::GameObjectID>{0, 1}));
    sound.Shutdown();
    EXPECT_FALSE(QWSound::IsGameObjectRegistered(0));
    EXPECT_FALSE(QWSound::IsGameObjectRegistered(1));
    EXPECT_TRUE(sound.GameObjects().empty());
}

// A new id is the largest living id plus one. Torch, B and C get 2, 3 and 4; with 3 removed the
// largest is still 4, so D gets 5. Removing 5 makes 4 the largest again, and E gets 5 too.
TEST_F(SoundTest, GameObjectIdsFollowTheLastOne) {
    QWSound sound;
    sound.Init();
    EXPECT_EQ(sound.AddGO("Torch"), 2u);
    EXPECT_EQ(QWSound::GameObjectName(2), "Torch_ID:2");
    sound.AddGO("B");
    sound.AddGO("C");
    sound.RemoveGO(3);
    EXPECT_FALSE(QWSound::IsGameObjectRegistered(3));
    EXPECT_EQ(sound.AddGO("D"), 5u); // a gap is not reused while a larger id lives
    sound.RemoveGO(5);
    EXPECT_EQ(sound.AddGO("E"), 5u); // the last one is
}

// Lookups ignore case, but the record keeps the spelling that was posted. Without an object id
// CountPosted adds up all objects: STOP_ALL counts 2 in total and 1 on object 0.
TEST_F(SoundTest, PostedEventsMatchWithoutCase) {
    QWSound::PostEvent("PLAY_TRANSFORM_lIGHTNING", 1);
    QWSound::PostEvent("STOP_ALL", 0);
    QWSound::PostEvent("stop_all", 1);
    EXPECT_EQ(QWSound::CountPosted("play_transform_lightning", 1), 1u);
    EXPECT_EQ(QWSound::CountPosted("PLAY_TRANSFORM_LIGHTNING", 0), 0u);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL"), 2u);
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 0), 1u);
    const auto posted = QWSound::PostedEvents();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].name, "PLAY_TRANSFORM_lIGHTNING");
    EXPECT_EQ(posted[2].gameObject, 1u);
}

// Of 5000 posts 1024 stay, so 3976 are dropped, and the newest must be among those kept.
TEST_F(SoundTest, HistoryIsBounded) {
    for (int i = 0; i < 5000; ++i)
        QWSound::PostEvent("E" + std::to_string(i), 1);
    const auto posted = QWSound::PostedEvents();
    EXPECT_EQ(posted.size(), 1024u);
    EXPECT_EQ(posted.back().name, "E4999");
}

// The second write to SETTINGS_SFX replaces 40 with 55 because names ignore case. An unset
// parameter gives an empty optional, while an unknown state group gives an empty string.
TEST_F(SoundTest, ParametersAndStates) {
    EXPECT_FALSE(QWSound::GetRTPCValue("SETTINGS_SFX").has_value());
    QWSound::SetRTPCValue("SETTINGS_SFX", 40.0f);
    QWSound::SetRTPCValue("settings_sfx", 55.0f);
    QWSound::UpdateRTPC("Speed", 3.0f, 7);
    // An empty optional compares unequal to a number, so a lost value fails the check without
    // being dereferenced.
    EXPECT_EQ(QWSound::GetRTPCValue("Settings_SFX"), 55.0f);
    EXPECT_EQ(QWSound::GetRTPCValue("SPEED", 7), 3.0f);
    EXPECT_FALSE(QWSound::GetRTPCValue("Speed").has_value()); // set on object 7 only
    QWSound::SetState("Music", "Battle");
    EXPECT_EQ(QWSound::GetState("MUSIC"), "Battle");
    EXPECT_EQ(QWSound::GetState("Other"), "");
}

// A render request while suspended is not counted. Update lifts the suspension and renders in the
// same call, so the count goes from 0 to 1, and the suspend count keeps its 1 afterwards.
TEST_F(SoundTest, SuspendUntilTheModuleUpdates) {
    QWSound sound;
    sound.SuspendAudio();
    EXPECT_TRUE(QWSound::IsSuspended());
    QWSound::RenderAudio();
    EXPECT_EQ(QWSound::RenderCount(), 0u);
    sound.Update();
    EXPECT_FALSE(QWSound::IsSuspended());
    EXPECT_EQ(QWSound::RenderCount(), 1u);
    EXPECT_EQ(QWSound::SuspendCount(), 1u);
}

TEST_F(SoundTest, TestOperationsPostOnTheUniversalEmitter) {
    struct Case {
        void (*run)(QWSound&);
        const char* event; // "" : nothing is posted
    };
    // The lambdas capture nothing, so they convert to plain function pointers. The casts to 3 and
    // -1 try values on both sides of the named switches, which must post nothing.
    const Case kCases[] = {
        {[](QWSound& s) { s.PlayTestTrack(); }, "PLAY_INTROTRACK"},
        {[](QWSound& s) { s.StopTestTrack(); }, "STOP_INTROTRACK"},
        {[](QWSound& s) { s.TurnUpTestTrack(); }, "INCREASE_VOICE_VOLUME_BGM_TEST"},
        {[](QWSound& s) { s.TurnDownTestTrack(); }, "RESET_VOICE_VOLUME_BGM_TEST"},
        {[](QWSound& s) { s.PlayTestTrack_W_Switches(); }, "BGM_SWITCH_PLAY"},
        {[](QWSound& s) { s.TestSwitch(QWSound::Normal); }, "BGM_SET_SWITCH_NORMAL"},
        {[](QWSound& s) { s.TestSwitch(QWSound::Spooky); }, "BGM_SET_SWITCH_SPOOKY"},
        {[](QWSound& s) { s.TestSwitch(QWSound::Bright); }, "BGM_SET_SWITCH_BRIGHT"},
        {[](QWSound& s) { s.TestSwitch(static_cast<QWSound::TestSwitches>(3)); }, ""},
        {[](QWSound& s) { s.TestSwitch(static_cast<QWSound::TestSwitches>(-1)); }, ""},
    };
    QWSound sound;
    for (const Case& c : kCases) {
        // The record is cleared for each case, so exactly one event is expected and posted[0]
        // belongs to this case.
        QWSound::ResetForTests();
        c.run(sound);
        const auto posted = QWSound::PostedEvents();
        if (*c.event == '\0') {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.event;
        EXPECT_EQ(posted[0].name, c.event);
        EXPECT_EQ(posted[0].gameObject, QWSound::UniversalGOID());
    }
}

// StdEmitter keeps its plain name even under id 2, while other names get their id appended, which
// tells the two Torch objects apart.
TEST_F(SoundTest, TheEmitterNameRegisteredAgainGetsANewId) {
    QWSound sound;
    sound.Init();
    EXPECT_EQ(sound.AddGO("StdEmitter"), 2u);
    EXPECT_EQ(QWSound::GameObjectName(2), "StdEmitter");
    EXPECT_EQ(sound.AddGO("Torch"), 3u);
    EXPECT_EQ(sound.AddGO("Torch"), 4u); // the same name twice: two objects
    EXPECT_EQ(QWSound::GameObjectName(4), "Torch_ID:4");
    sound.Shutdown();
}

// The first five characters are replaced by STOP_, whatever they are: SFX_XLoop loses SFX_X and
// becomes STOP_Loop. Exactly five characters leave just STOP_, and fewer give an empty string. No
// fixture is needed, as the result depends on the argument alone.
TEST(QWSoundNames, ConvertPlayToStop) {
    struct Case {
        const char* event;
        const char* stop;
    };
    const Case kCases[] = {
        {"", ""},
        {"PLAY_DOOR", "STOP_DOOR"},
        {"SFX_XLoop", "STOP_Loop"}, // any five-character prefix goes
        {"PLAY_", "STOP_"},
        {"ab", ""}, // too short to have a prefix: no stop form
        {"PLAY", ""},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(QWSound::ConvertPlayToStop(c.event), c.stop) << c.event;
}

} // namespace

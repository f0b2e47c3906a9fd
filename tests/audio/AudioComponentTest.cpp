/*
 * Checks the Audio component against a recorded sound output: naming and release of game objects,
 * JSON keys, copies, active sounds, pausing, position and posts tied to animation frames. SetUp
 * writes the content files, starts the sound module and installs the window and a hand-stepped
 * clock. MakeAudio then builds an entity with an initialised component, and the tests read the
 * outcome back from QWSound's counts and lists. Tests steer the engine through the shared `gNow`
 * and `window`. The last test uses only the component factory.
 */
#include <gtest/gtest.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "audio/Audio.h"
#include "audio/SoundFixture.h"
#include "core/Time.h"
#include "audio/SizedWindow.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteTestWorld.h"
#include "ecs/QWComponentFactory.h"

namespace {

// Kept outside the fixture because the clock source is a plain function, which has no fixture to
// read from. SetUp puts it back to 0, so no test inherits another's time.
double gNow = 0.0;
double Now() { return gNow; }

// The sound module registered with the engine over a recording output, a window of 1920 by 1080, a
// clock stepped by hand, and a store for the entities.
class AudioComponentTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        WriteBanks();
        // "Attack" has frames 0 to 2 and marks only frame 1 for audio; "Idle" marks none.
        // AnimationFramesPostTheirTriggers relies on these numbers.
        dir.Write("Data/Animations/Hero.json", R"({"SpriteSheet": "Body", "Animation": [
            {"Name": "Attack", "StartingFrame": 0, "FrameCount": 3, "Duration": 0.1, "AudioFrames": [1]},
            {"Name": "Idle", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.1, "Loop": true}]})");
        dir.Write(
            "Data/Spritesources/Hero.json",
            R"({"Entry": "Body", "SpriteSource": [{"Name": "Body", "Texture": "HeroBody", "Cols": 4, "Rows": 1}]})");
        Start();
        world.engine.Add(sound);
        WindowPort::slot.Install(&window);
        gNow = 0.0;
        Time::SetClockSource(&Now);
        // Takes a first reading at 0, so that the first Tick is measured from there.
        Time::UpdateDeltaTime();
    }
    void TearDown() override {
        // The entities go before the base fixture is torn down, so their components end while the
        // sound set-up still stands.
        world.ecs.reset();
        SoundFixture::TearDown();
    }

    // One frame of `dt` seconds on the engine clock.
    void Tick(float dt = 0.1f) {
        // Time moves only here, and `gNow` has to change first because UpdateDeltaTime reads it
        // through Now.
        gNow += dt;
        Time::UpdateDeltaTime();
    }
    // Leaves the new entity in `id`, which tests use to add or fetch further components; a second
    // call replaces it. Init is called here by hand, so the component has its game object when it
    // is returned.
    Audio& MakeAudio(const std::string& json, float x = 0.0f, float y = 0.0f) {
        id = world.NewEntity();
        world.ecs->EManager().Add(id, "Entity" + std::to_string(id), Transform::TypeName()); // a live entity
        world.Place(id, x, y, 1.0f, 1.0f);
        Audio& audio = world.Add<Audio>(id, json);
        audio.Init();
        return audio;
    }
    static std::string WriteText(Audio& audio) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        audio.Write(writer);
        return buffer.GetString();
    }

    SizedWindow window; // outlives the harness, which uninstalls it
    qwtest::SpriteTestWorld world;
    unsigned id = 0;
};

TEST_F(AudioComponentTest, GameObjectsByNameAndTheirRelease) {
    struct Case {
        const char* name;
        QWSound::GameObjectID object;
        const char* registered;
        bool registeredAfterShutdown;
    };
    // The objects 0 and 1 are the standard listener and emitter: their names resolve to them
    // without a suffix, and they outlive the component. Other names, even an empty one, get "_ID:"
    // and the number. Each case shuts its component down, which is why 2 is free again for the
    // second.
    const Case kCases[] = {
        {"Torch", 2, "Torch_ID:2", false},
        {"", 2, "_ID:2", false},
        {"StdEmitter", 1, "StdEmitter", true},
        {"StdListener", 0, "StdListener", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Audio& audio = MakeAudio(std::string(R"({"Name": ")") + c.name + "\"}");
        EXPECT_EQ(audio.GO_ID(), c.object);
        EXPECT_EQ(QWSound::GameObjectName(c.object), c.registered);
        // Posts add up over the cases, so the count is compared with the one before: object 2
        // already has a stop from "Torch" when the unnamed case begins.
        const size_t stops = QWSound::CountPosted("STOP_ALL", c.object);
        audio.Shutdown();
        EXPECT_EQ(QWSound::CountPosted("STOP_ALL", c.object), stops + 1);
        EXPECT_EQ(QWSound::IsGameObjectRegistered(c.object), c.registeredAfterShutdown);
    }
    // Only the standard pair is left once the named components have released theirs.
    EXPECT_EQ(sound.GameObjects(), (std::vector<QWSound::GameObjectID>{0, 1}));
}

TEST_F(AudioComponentTest, RenamingStopsAndReRegisters) {
    Audio& audio = MakeAudio(R"({"Name": "Torch"})");
    audio.SetGOName("Lamp");
    // The stop goes to the old object before its number is reused, so "Lamp" does not take over
    // sounds of "Torch".
    EXPECT_EQ(QWSound::CountPosted("STOP_ALL", 2), 1u);
    EXPECT_EQ(audio.GO_ID(), 2u); // the freed last id is the next one again
    EXPECT_EQ(QWSound::GameObjectName(2), "Lamp_ID:2");
}

TEST_F(AudioComponentTest, KeysReadAndWriteBack) {
    // Of the four entries one survives: the second repeats "Run", the third has no event and the
    // last is not an object. The frames are given as "1,3" and written back as "1, 3", so the text
    // is rebuilt from the parsed list.
    Audio& audio = MakeAudio(R"({"Name": "Torch", "AnimationAudioName": "Steps", "PlayOnFrames": "1,3",
        "AnimationAudioEvents": [{"Animation": "Run", "AudioEvent": "PLAY_STEP"},
                                 {"Animation": "Run", "AudioEvent": "PLAY_OTHER"},
                                 {"Animation": "Jump"}, 5]})");
    EXPECT_EQ(audio.GetGOName(), "Torch");
    EXPECT_EQ(audio.GetAnimEventName(), "Steps");
    EXPECT_EQ(audio.PlayFrames(), (std::vector<unsigned>{1, 3}));
    ASSERT_EQ(audio.Triggers().size(), 1u);
    EXPECT_EQ(audio.Triggers().at("Run"), "PLAY_STEP"); // the first entry for an animation wins
    EXPECT_EQ(WriteText(audio), R"({
    "type": "Audio",
    "Name": "Torch",
    "AnimationAudioName": "Steps",
    "PlayOnFrames": "1, 3",
    "AnimationAudioEvents": [
        {
            "Animation": "Run",
            "AudioEvent": "PLAY_STEP"
        }
    ]
})");
    // Triggers given as an object leave the ones read before; wrong types change nothing.
    rapidjson::Document doc;
    // Each key has the wrong type: an object for the trigger array, a number for the name and an
    // array for the frame text. The values read earlier must all survive.
    doc.Parse(R"({"AnimationAudioEvents": {"Animation": "Idle"}, "Name": 4, "PlayOnFrames": [1]})");
    audio.Read(doc);
    EXPECT_EQ(audio.Triggers().at("Run"), "PLAY_STEP");
    EXPECT_EQ(audio.GetGOName(), "Torch");
    EXPECT_EQ(audio.GetPlayFrames(), "1, 3");

    Audio plain(7);
    // The type and the name are written even when the name is empty; the keys for animation audio
    // are left out when nothing was set.
    EXPECT_EQ(WriteText(plain), "{\n    \"type\": \"Audio\",\n    \"Name\": \"\"\n}");
}

TEST_F(AudioComponentTest, CopiesTakeTheNamesButNotTheVoice) {
    Audio& audio = MakeAudio(R"({"Name": "Torch", "PlayOnFrames": "2",
        "AnimationAudioEvents": [{"Animation": "Run", "AudioEvent": "PLAY_STEP"}]})");
    audio.PlayActiveSound("PLAY_HUM", true);
    Audio copy(audio);
    // The copy falls back to object 1, the standard emitter, rather than sharing the original's
    // object, so posts through it do not reach "Torch".
    EXPECT_EQ(copy.GO_ID(), 1u);
    EXPECT_TRUE(copy.ActiveSounds().empty());
    EXPECT_EQ(copy.GetGOName(), "Torch");
    EXPECT_EQ(copy.Triggers().size(), 1u);
    EXPECT_TRUE(copy == audio); // the game object belongs to the run, not to the file
    // Clone returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<Audio> clone(audio.Clone());
    EXPECT_EQ(clone->GetPlayFrames(), "2");

    Audio other(9);
    // Gives the target a record of its own before the assignment, so the count of 1 below shows
    // that its record was neither dropped nor joined by the one of `audio`.
    other.PlayActiveSound("PLAY_BLIP", false);
    other = audio;
    EXPECT_EQ(other.GO_ID(), 1u);
    EXPECT_EQ(other.ActiveSounds().size(), 1u); // its own records stay
    EXPECT_EQ(other.GetGOName(), "Torch");
    EXPECT_TRUE(other == copy);
}

TEST_F(AudioComponentTest, ActiveSoundsStopSinglyOrByInterruption) {
    Audio& audio = MakeAudio(R"({"Name": "Torch"})");
    const auto go = audio.GO_ID();
    audio.PlayActiveSound("PLAY_HUM", true);
    audio.PlayActiveSound("PLAY_BLIP", false);
    // A passive event is posted but not recorded, so ActiveSounds stays at 2.
    audio.PlayPassiveEvent("PLAY_BLIP");
    EXPECT_EQ(QWSound::PlayingSounds().size(), 2u); // the second blip of the frame joins the first
    ASSERT_EQ(audio.ActiveSounds().size(), 2u);

    audio.InterruptAudio();
    EXPECT_TRUE(audio.ActiveSounds().empty());
    EXPECT_EQ(QWSound::CountPosted("STOP_HUM", go), 1u);
    EXPECT_EQ(QWSound::CountPosted("STOP_BLIP", go), 0u); // not interruptible: forgotten, still playing
    EXPECT_EQ(Playing(QWSound::PlayingSounds(), "hum.wav"), nullptr);
    EXPECT_NE(Playing(QWSound::PlayingSounds(), "blip.wav"), nullptr);

    audio.StopActiveSound("PLAY_NEVER_STARTED");
    // The stop event is formed from the name, PLAY_ becoming STOP_, and is posted even when no
    // such sound was recorded.
    EXPECT_EQ(QWSound::CountPosted("STOP_NEVER_STARTED", go), 1u);
    audio.PlayActiveSound("PLAY_HUM", true);
    // The same event started twice makes two records, so that the stop below can show it removes
    // one and not both.
    audio.PlayActiveSound("PLAY_HUM", true);
    audio.StopActiveSound("PLAY_HUM");
    EXPECT_EQ(audio.ActiveSounds().size(), 1u); // the first record goes
    audio.StopActiveSound("ab");                // no stop form: an empty event, nothing else
    EXPECT_EQ(QWSound::CountPosted("", go), 1u);
}

TEST_F(AudioComponentTest, TheFrozenClockPausesOnceAndResumesOnce) {
    Audio& audio = MakeAudio(R"({"Name": "Torch"})");
    audio.PlayActiveSound("PLAY_HUM", true);
    Time::Freeze();
    // Three frames, because a component that posted on each frozen frame would reach a count of 3
    // instead of 1.
    for (int i = 0; i < 3; ++i) {
        Tick();
        world.ecs->Update();
    }
    EXPECT_EQ(QWSound::CountPosted("PAUSE_ALL", audio.GO_ID()), 1u);
    // Held in a variable so that both iterators of the search, and the one it returns, belong to
    // the same living container.
    const auto posted = QWSound::PostedEvents();
    auto pause = std::find_if(posted.begin(), posted.end(), [](const auto& e) { return e.name == "PAUSE_ALL"; });
    ASSERT_NE(pause, posted.end());
    EXPECT_EQ(pause->flags, Audio::kPauseFlags);
    ASSERT_EQ(QWSound::PlayingSounds().size(), 1u);
    EXPECT_TRUE(QWSound::PlayingSounds()[0].paused);

    Time::Unfreeze();
    // Again three frames: the resume belongs to the change from frozen to running and must not
    // repeat.
    for (int i = 0; i < 3; ++i) {
        Tick();
        world.ecs->Update();
    }
    EXPECT_EQ(QWSound::CountPosted("RESUME_ALL", audio.GO_ID()), 1u);
    EXPECT_FALSE(QWSound::PlayingSounds()[0].paused);
}

TEST_F(AudioComponentTest, ThePositionMapsTheWindowOntoTheSoundRange) {
    struct Case {
        float x, y;
        int width, height;
        std::array<float, 3> expected;
    };
    // Each axis is divided by half the window and scaled to 100, with y going to the third
    // component: -480 / 960 * 100 is -50 and 270 / 540 * 100 is 50. The last two rows expect the
    // second row's result, so the order of the cases matters.
    const Case kCases[] = {
        {960, 540, 1920, 1080, {100, 0, 100}},
        {-480, 270, 1920, 1080, {-50, 0, 50}},
        {960, 540, 0, 1080, {-50, 0, 50}}, // no size (minimised): the last position stays
        {960, 540, 1920, 0, {-50, 0, 50}},
    };
    Audio& audio = MakeAudio(R"({"Name": "Torch"})");
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.width << "x" << c.height);
        window.width = c.width;
        window.height = c.height;
        world.ecs->GetComponent<Transform>(id).Translation() = vector2D(c.x, c.y);
        // Runs without a Tick: the position follows the transform even when no time has passed.
        world.ecs->Update();
        EXPECT_EQ(QWSound::GameObjectPosition(audio.GO_ID()), c.expected);
    }
}

TEST_F(AudioComponentTest, AnimationFramesPostTheirTriggers) {
    const char* kTriggers =
        R"({"Name": "Hero", "AnimationAudioEvents": [{"Animation": "Attack", "AudioEvent": "PLAY_BLIP"},
                                                                      {"Animation": "Idle", "AudioEvent": "PLAY_HUM"}]})";
    Audio& audio = MakeAudio(kTriggers);
    world.Add<Sprite>(id, R"({"SpriteSources": "Hero"})");
    world.Add<Animation>(id);
    Animator& animator = world.Add<Animator>(id, R"({"filename": ["Hero"]})");
    Animation& animation = world.ecs->GetComponent<Animation>(id);
    const auto go = audio.GO_ID();
    struct Step {
        int frame;     // the frame the animation shows when the sound step runs
        bool endsNow;  // its remaining delay runs out within this frame
        size_t posted; // posts so far
    };
    // The engine clock's frame is 0.05 s; a frame of 0.1 s ends within it once 0.06 s have passed.
    for (const Step s : {Step{0, true, 0}, Step{1, false, 0}, Step{1, true, 1}, Step{2, true, 1}}) {
        SCOPED_TRACE(testing::Message() << s.frame << (s.endsNow ? " ending" : ""));
        // Restarts the animation so that each step begins with the full delay of 0.1 s and nothing
        // carries over from the step before.
        ASSERT_TRUE(animator.Play("Attack", true));
        // Leaves 0.04 s of the delay, less than the 0.05 s frame that follows; without it the full
        // 0.1 s remains and the frame does not end.
        if (s.endsNow)
            animation.Update(0.06f);
        // Set after the update, so that the step's frame is the one showing whatever the update
        // did to the index.
        animation.SetFrameIndex(s.frame);
        Tick(0.05f);
        audio.Update(0.05f);
        EXPECT_EQ(QWSound::CountPosted("PLAY_BLIP", go), s.posted);
    }
    EXPECT_EQ(QWSound::CountPosted("PLAY_HUM", go), 0u); // not the current animation

    // An Animator without an Animation never posts.
    Audio& lone = MakeAudio(kTriggers);
    world.Add<Animator>(id, R"({"filename": ["Hero"]})");
    Tick(0.05f);
    lone.Update(0.05f);
    EXPECT_EQ(QWSound::CountPosted("PLAY_BLIP", lone.GO_ID()), 0u);

    // The universal-emitter form.
    ASSERT_TRUE(animator.Play("Attack", true));
    animation.Update(0.06f);
    animation.SetFrameIndex(1);
    // The animation shows frame 1 and is about to end it, so the list {1} posts and {0, 2} does
    // not, which leaves a count of 1 on the universal emitter.
    AudioEvent::PlayAnimationAudio(&animation, "PLAY_BLIP", {1});
    AudioEvent::PlayAnimationAudio(&animation, "PLAY_BLIP", {0, 2});
    EXPECT_EQ(QWSound::CountPosted("PLAY_BLIP", QWSound::UniversalGOID()), 1u);
}

// Needs no sound set-up: Init alone must make the type known under the name that JSON files use.
TEST(AudioRegistration, TheFactoryKnowsAudio) {
    QWComponentFactory factory;
    factory.Init();
    EXPECT_TRUE(factory.Has("Audio"));
}

} // namespace

/*
 * Drives an Animation by hand, one Update at a time, and reads the result from the Sprite on the
 * same entity, whose frame is the run's offset plus the current index. Play starts a run, Switch
 * replaces it while keeping index and delay where possible, and Pause and Start hold and resume
 * it. The tests also fix how empty runs, long frames and a slowed clock behave, and what a copy
 * and the JSON form retain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "SpriteTestWorld.h"

namespace {

constexpr float kDuration = 0.1f;
constexpr unsigned kOffset = 10;

// An entity with a Sprite and an Animation.
struct Animated : ::testing::Test {
    // Members are initialised in this order, and each one needs those above it. The Sprite starts
    // at 99, a frame no run here uses, so an untouched Sprite can be recognised.
    qwtest::SpriteTestWorld world;
    unsigned id = world.NewEntity();
    Sprite& sprite = world.Add<Sprite>(id, R"({"Frame Index": 99})");
    Animation& animation = world.Add<Animation>(id);

    unsigned Shown() { return sprite.FrameIndex(); }
};

// One run and its expected course. The done string is one shorter than frames, because the first
// frame is recorded before any update.
struct Sequence {
    const char* name;
    bool loop;
    bool reverse;
    bool pingPong;
    // The Sprite's frame after Play, then after each update of one duration.
    std::vector<unsigned> frames;
    // IsDone after each update: T or F.
    std::string done;
    bool runningAtEnd;
    unsigned indexAtEnd;
};

TEST_F(Animated, RunsShowTheirFramesOnePerDuration) {
    // A single run is done once its last frame has had its full duration; the index then wraps
    // while the Sprite keeps the last frame. Ping-pong shows each end frame twice and never
    // reports done. Reverse runs start at index 0, so their first update wraps to the last frame
    // and already reports done.
    const std::vector<Sequence> cases = {
        {"forward single", false, false, false, {10, 11, 12, 12, 12}, "FFTT", false, 0},
        {"forward loop", true, false, false, {10, 11, 12, 10, 11, 12, 10}, "FFTFFT", true, 0},
        {"ping-pong", false, false, true, {10, 11, 12, 12, 11, 10, 10, 11}, "FFFFFFF", true, 1},
        {"ping-pong from reverse", false, true, true, {10, 10, 11, 12, 12, 11}, "FFFFF", true, 1},
        {"reverse loop", true, true, false, {10, 12, 11, 10, 12}, "TFFT", true, 2},
        {"reverse single", false, true, false, {10, 12, 11, 10, 10, 10}, "TFFTT", false, 2},
    };
    for (const Sequence& c : cases) {
        // Each run starts on a component that has already advanced, as in a game.
        animation.Play(2, kDuration, true, 0, false, false);
        animation.Update(kDuration);
        animation.Play(3, kDuration, c.loop, kOffset, c.reverse, c.pingPong);
        EXPECT_FALSE(animation.IsDone()) << c.name;
        // Play itself must put the first frame on the Sprite: the warm-up run left it at 1, and no
        // update has happened since.
        std::vector<unsigned> frames{Shown()};
        std::string done;
        for (size_t i = 1; i < c.frames.size(); ++i) {
            animation.Update(kDuration);
            frames.push_back(Shown());
            done += animation.IsDone() ? 'T' : 'F';
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(done, c.done) << c.name;
        EXPECT_EQ(animation.IsRunning(), c.runningAtEnd) << c.name;
        EXPECT_EQ(animation.FrameIndex(), c.indexAtEnd) << c.name;
    }
}

TEST_F(Animated, SwitchKeepsTheIndexTheNewRunHasAndTheRemainingDelay) {
    struct Case {
        int count;
        unsigned index;
        unsigned shown;
        unsigned next;
    };
    // The old run stands at index 4. Three frames have no such index, so the run restarts at 0 and
    // shows 20; eight keep it and show 24; with five it is the last one, so the next advance wraps
    // to 20.
    for (const Case& c : {Case{3, 0, 20, 21}, Case{8, 4, 24, 25}, Case{5, 4, 24, 20}}) {
        animation.Play(6, kDuration, true, 0, false, false);
        for (int i = 0; i < 4; ++i)
            animation.Update(kDuration);
        animation.Update(kDuration / 4);
        ASSERT_EQ(animation.FrameIndex(), 4u);
        // A quarter of the duration has passed since the last advance, so about 0.075 s are left,
        // and Switch must carry them over exactly.
        const float left = animation.FrameDelay();
        animation.Switch(c.count, 1.0f, true, 20, false, false);
        EXPECT_EQ(animation.FrameIndex(), c.index) << c.count;
        EXPECT_EQ(Shown(), c.shown) << c.count;
        EXPECT_EQ(animation.FrameDelay(), left) << c.count;
        EXPECT_TRUE(animation.IsRunning());
        // The new duration applies from the next advance.
        animation.Update(left);
        EXPECT_EQ(Shown(), c.next) << c.count;
        EXPECT_EQ(animation.FrameDelay(), 1.0f);
    }
}

TEST_F(Animated, ARunOfNoFramesDoesNotRun) {
    animation.Play(0, kDuration, true, 5, true, true);
    EXPECT_FALSE(animation.IsRunning());
    animation.Update(kDuration);
    EXPECT_TRUE(animation.IsDone());
    // Neither Play nor Switch may write the offset 5 to the Sprite when there is no frame to show.
    EXPECT_EQ(Shown(), 99u);
    animation.Switch(0, kDuration, false, 5, true, false);
    animation.Update(kDuration);
    EXPECT_EQ(Shown(), 99u);
}

TEST_F(Animated, StartDoesNotReviveARunOfNoFrames) {
    for (const bool pingPong : {false, true}) {
        SCOPED_TRACE(pingPong);
        animation.Play(0, kDuration, false, 5, false, pingPong);
        // Start normally resumes a paused run, but with a count of 0 there is nothing to resume.
        // The index still being 0 after two full durations shows that no advance took place.
        animation.Start();
        EXPECT_FALSE(animation.IsRunning());
        animation.Update(kDuration);
        animation.Update(kDuration);
        EXPECT_TRUE(animation.IsDone());
        EXPECT_EQ(Shown(), 99u);
        EXPECT_EQ(animation.FrameIndex(), 0u);
    }
}

TEST_F(Animated, BeforeAnyRunUpdatesLeaveTheSpriteAndReportDone) {
    animation.Update(1.0f);
    // Done is also the answer when nothing has ever been played.
    EXPECT_TRUE(animation.IsDone());
    EXPECT_EQ(Shown(), 99u);
}

TEST_F(Animated, ALongFrameAdvancesOneFrameAndTheNextGetsAFullDuration) {
    animation.Play(3, kDuration, false, 0, false, false);
    // One second covers ten durations, yet only one frame is advanced and the excess is dropped.
    // The two halves that follow are therefore both needed to reach frame 2.
    animation.Update(1.0f);
    EXPECT_EQ(Shown(), 1u);
    animation.Update(kDuration / 2);
    EXPECT_EQ(Shown(), 1u);
    animation.Update(kDuration / 2);
    EXPECT_EQ(Shown(), 2u);
}

TEST_F(Animated, PauseHoldsTheFrameAndStartResumesWithTheRemainingDelay) {
    animation.Play(3, kDuration, true, 0, false, false);
    animation.Update(kDuration / 2);
    animation.Pause();
    animation.Update(1.0f);
    // A paused run reports done although it has frames left, so IsDone() alone does not tell a
    // pause from an end.
    EXPECT_TRUE(animation.IsDone());
    EXPECT_EQ(Shown(), 0u);
    animation.Start();
    animation.Update(kDuration / 2);
    EXPECT_EQ(Shown(), 1u);
    EXPECT_FALSE(animation.IsDone());
}

TEST_F(Animated, UnscaledRunsKeepRealTimeWhileTheClockIsSlowed) {
    // The clock state is static and shared. While it is slowed, an unscaled run counts the 0.1 s
    // of UnscaledDt() and advances; the other counts the 0.01 s passed to Update and stays.
    Time::Slowed() = true;
    Time::UnscaledDt() = kDuration;
    for (bool unscaled : {false, true}) {
        animation.UnscaledDT() = unscaled;
        animation.Play(3, kDuration, true, 0, false, false);
        animation.Update(kDuration / 10);
        EXPECT_EQ(Shown(), unscaled ? 1u : 0u) << unscaled;
    }
    Time::Slowed() = false;
    // UnscaledDT is still true from the last pass, but at normal speed the passed 0.01 s counts
    // again.
    animation.Play(3, kDuration, true, 0, false, false);
    animation.Update(kDuration / 10);
    EXPECT_EQ(Shown(), 0u);
}

TEST_F(Animated, ACopyHasTheSameRunAndDirection) {
    animation.Play(4, kDuration, false, 0, false, true);
    // Three updates reach index 3 and the fourth turns the run around there, so the copy is taken
    // while playing in reverse.
    for (int i = 0; i < 4; ++i)
        animation.Update(kDuration);
    Animation copy(animation);
    EXPECT_TRUE(copy.PlayReverse());
    EXPECT_EQ(copy.FrameIndex(), animation.FrameIndex());
    EXPECT_EQ(copy.FrameDelay(), animation.FrameDelay());
    EXPECT_EQ(copy.ID(), id);
}

TEST(AnimationJson, OnlyUnscaledDTIsReadAndWritten) {
    qwtest::SpriteTestWorld world;
    const unsigned id = world.NewEntity();
    Animation& animation = world.Add<Animation>(id, R"({"UnscaledDT": true})");
    EXPECT_TRUE(animation.UnscaledDT());
    rapidjson::Document doc;
    // A number is not accepted as a boolean and turns the flag off, whereas a missing key, as in
    // the empty object below, leaves it alone.
    doc.Parse(R"({"UnscaledDT": 1})");
    animation.Read(doc);
    EXPECT_FALSE(animation.UnscaledDT());
    doc.Parse("{}");
    animation.UnscaledDT() = true;
    animation.Read(doc);
    EXPECT_TRUE(animation.UnscaledDT());

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    animation.Write(writer);
    doc.Parse(buffer.GetString());
    EXPECT_STREQ(doc["type"].GetString(), "Animation");
    EXPECT_TRUE(doc["UnscaledDT"].GetBool());
    // Only the type and the flag are written; the state of a run is not saved.
    EXPECT_EQ(doc.MemberCount(), 2u);
}

} // namespace

/*
 * Tests Time on a hand-driven clock, then the two forms of Trace::log. Time reads gNow through
 * FakeNow, and the fixture's Frame moves gNow forward before calling UpdateDeltaTime, so frame
 * lengths are exact and no test sleeps. An update hands out its frame time using the scale from
 * before that update and only then moves the scale, so a new scale shows in DeltaTime one frame
 * later. Time's state is shared by all tests, hence the resets around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Time.h"
#include "core/Trace.h"
#include "support/LogCapture.h"

namespace {

// Outlives each test, so SetUp rewinds it to zero.
double gNow = 0.0;
double FakeNow() { return gNow; }

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::ResetForTests();
        Time::SetClockSource(&FakeNow);
        gNow = 0.0;
    }
    void TearDown() override {
        // Takes FakeNow out again so that tests outside this fixture do not run on a stopped
        // clock.
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
    }
    static void Frame(double seconds) {
        gNow += seconds;
        Time::UpdateDeltaTime();
    }
};

TEST_F(TimeTest, FirstUpdateMeasuresFromTimerStartButClampsDt) {
    gNow = 2.5;
    Time::UpdateDeltaTime();
    EXPECT_FLOAT_EQ(Time::EditorDt(), 2.5f);
    EXPECT_FLOAT_EQ(Time::UnscaledDt(), 2.5f);
    // DeltaTime is capped at 0.05 s, while the other readings keep the full 2.5 s.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::RunTime(), 2.5f);
}

TEST_F(TimeTest, LongFrameIsClampedOnlyInDt) {
    Frame(1.0);
    Frame(0.1);
    EXPECT_NEAR(Time::EditorDt(), 0.1f, 1e-6);
    EXPECT_NEAR(Time::UnscaledDt(), 0.1f, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
}

TEST_F(TimeTest, FrozenClockKeepsDtAtZeroWhileEditorDtMeasures) {
    Frame(1.0);
    Frame(0.02);
    Time::Freeze();
    EXPECT_TRUE(Time::IsFrozen());
    for (double frame : {0.03, 0.04}) {
        Frame(frame);
        EXPECT_EQ(Time::DeltaTime(), 0.0f);
        EXPECT_NEAR(Time::EditorDt(), frame, 1e-6);
        // The unscaled time keeps the 0.02 of the last frame before the freeze, unlike the editor
        // time, which follows each frozen frame.
        EXPECT_NEAR(Time::UnscaledDt(), 0.02f, 1e-6);
    }
}

TEST_F(TimeTest, UnfreezeMeasuresFromTheCall) {
    Frame(1.0);
    Time::Freeze();
    // The clock goes from 1.0 to 1.3 while frozen and then to 1.32; the next frame measures 0.02
    // and not 0.32 because Unfreeze moves the starting point.
    gNow += 0.3;
    Time::Unfreeze();
    Frame(0.02);
    EXPECT_NEAR(Time::EditorDt(), 0.02f, 1e-6);
    EXPECT_NEAR(Time::DeltaTime(), 0.02f, 1e-6);
}

TEST_F(TimeTest, InstanceUnfreezes) {
    Time::Freeze();
    Time::Instance();
    EXPECT_FALSE(Time::IsFrozen());
}

TEST_F(TimeTest, ScaleAboveOneIsUsedOnceThenClamped) {
    Frame(1.0);
    // TimeScale returns a reference, so the write lands directly in the clock. The next frame
    // gives 0.01 * 3 = 0.03, and then the scale drops to 1.
    Time::TimeScale() = 3.0f;
    Frame(0.01);
    EXPECT_NEAR(Time::DeltaTime(), 0.03f, 1e-6);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

// SlowDown(0.2, 1.0) with 0.05 s frames: down by 0.1 a frame to 0.2, then up by 0.2 a frame to
// 1.0, then the next update ends the slow motion.
TEST_F(TimeTest, SlowDownRampsDownAndBackUp) {
    Frame(1.0);
    Time::SlowDown(0.2f, 1.0f, false);
    std::vector<float> scales;
    // The limit of 30 frames keeps a slow motion that never ends from looping forever.
    for (int i = 0; i < 30 && Time::Slowed(); ++i) {
        Frame(0.05);
        scales.push_back(Time::TimeScale());
    }
    ASSERT_FALSE(Time::Slowed());
    ASSERT_GE(scales.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(scales[i], 0.9f - 0.1f * i, 1e-4) << "frame " << i;
    // The lowest point is searched for because rounding in the repeated steps of 0.1 may put it at
    // the eighth frame or one later. The strict comparison picks the first of equal values, so
    // bottom + 1 is the frame that only marks the ramp done.
    size_t bottom = 0;
    for (size_t i = 1; i < scales.size(); ++i)
        if (scales[i] < scales[bottom])
            bottom = i;
    EXPECT_LE(scales[bottom], 0.2f + 1e-4);
    // The bottom frame only marks the ramp done; then it rises at twice the rate to 1.0, and the
    // update after that ends the slow motion.
    size_t i = bottom + 2;
    ASSERT_LT(i, scales.size());
    EXPECT_FLOAT_EQ(scales[bottom + 1], scales[bottom]);
    for (; scales[i - 1] < 1.0f; ++i) {
        ASSERT_LT(i, scales.size());
        EXPECT_NEAR(scales[i], std::min(1.0f, scales[i - 1] + 0.2f), 1e-4) << "frame " << i;
    }
    // The loop stops with i just past the first 1.0, so this allows exactly one more update, the
    // one that ends the slow motion.
    EXPECT_EQ(i + 1, scales.size());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TimeTest, HeldSlowDownStaysAtTheBottomUntilReleased) {
    Frame(1.0);
    Time::SlowDown(0.5f, 1.0f, true);
    for (int i = 0; i < 40; ++i)
        Frame(0.05);
    EXPECT_TRUE(Time::Slowed());
    // The ramp moves 0.1 a frame and may pass 0.5 by one step, to about 0.4, which the tolerance
    // allows.
    EXPECT_NEAR(Time::TimeScale(), 0.5f, 0.11f);
    const float bottom = Time::TimeScale();
    Frame(0.05);
    EXPECT_FLOAT_EQ(Time::TimeScale(), bottom);
    Time::HoldSlowdown() = false;
    for (int i = 0; i < 40 && Time::Slowed(); ++i)
        Frame(0.05);
    EXPECT_FALSE(Time::Slowed());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TimeTest, DownwardRampFramesAreNotClamped) {
    Frame(1.0);
    Time::TimeScale() = 0.5f;
    Time::SlowDown(0.2f, 1.0f, false);
    Frame(0.2);
    // The frame still uses the starting scale: 0.2 * 0.5 = 0.1, twice the usual cap of 0.05.
    EXPECT_NEAR(Time::DeltaTime(), 0.1f, 1e-6);
}

TEST_F(TimeTest, ResetDeltaTimeEndsSlowMotionAtOnce) {
    Frame(1.0);
    Time::SlowDown(0.2f, 1.0f, true);
    Frame(0.05);
    Frame(0.05);
    // The slow motion is held and would not end by itself, so both the ended state and the scale
    // of 1 come from this call.
    Time::ResetDeltaTime();
    EXPECT_FALSE(Time::Slowed());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    Frame(0.05);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_NEAR(Time::DeltaTime(), 0.05f, 1e-6);
}

// A ramp step may overshoot below zero; the frame time handed out must still never be negative.
TEST_F(TimeTest, OvershootingRampNeverGivesNegativeDt) {
    Frame(1.0);
    Time::SlowDown(0.0f, 0.1f, false);
    Frame(0.2); // scale 1 - 0.2 / 0.05 = -3
    // Makes sure the ramp really went below zero; otherwise the next check would prove nothing.
    EXPECT_LT(Time::TimeScale(), 0.0f);
    Frame(0.2); // this frame's dt would be -0.6
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    Frame(0.05);
    EXPECT_GE(Time::TimeScale(), 0.0f);
    EXPECT_GE(Time::DeltaTime(), 0.0f);
}

TEST_F(TimeTest, SlowDownWithoutDurationJumpsToTheFactor) {
    Frame(1.0);
    Time::SlowDown(0.25f, 0.0f, true);
    // This frame still runs at full scale and then sets 0.25, so the next one gives 0.02 * 0.25 =
    // 0.005.
    Frame(0.02);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    Frame(0.02);
    EXPECT_NEAR(Time::DeltaTime(), 0.005f, 1e-6);
    EXPECT_TRUE(Time::Slowed());
    Time::HoldSlowdown() = false;
    // With no duration there is no ramp upward either: one frame after the release the scale is
    // back at 1.
    Frame(0.02);
    EXPECT_FALSE(Time::Slowed());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TimeTest, NoRampEverGivesNegativeOrNanDt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float factor : {-1.0f, 0.0f, 0.5f, nan})
        for (float duration : {-1.0f, 0.0f, 0.01f, 1.0f, nan})
            for (bool hold : {false, true})
                for (double frame : {0.016, 0.2, 1.0}) {
                    // Each of the 120 combinations starts from a reset clock, so that a NaN or a
                    // ramp left by the one before cannot carry over.
                    Time::ResetForTests();
                    gNow = 0.0;
                    Frame(1.0);
                    Time::SlowDown(factor, duration, hold);
                    for (int i = 0; i < 30; ++i) {
                        Frame(frame);
                        ASSERT_FALSE(std::isnan(Time::DeltaTime()))
                            << factor << " " << duration << " " << hold << " " << frame << " frame " << i;
                        ASSERT_GE(Time::DeltaTime(), 0.0f)
                            << factor << " " << duration << " " << hold << " " << frame << " frame " << i;
                    }
                }
}

TEST(Trace, LogWritesTheLineToStandardOutput) {
    qwtest::LogCapture logCapture;
    Trace::log("abc");
    EXPECT_EQ(logCapture.Take(), "abc\n");
}

TEST(Trace, StreamIsEmptyBeforeInitAndKeptAfter) {
    Trace::ResetForTests();
    EXPECT_FALSE(Trace::log().has_value());
    Trace::Init();
    auto stream = Trace::log();
    // Stops on an empty optional, since the next line dereferences it. Init supplies a stream with
    // no file behind it, and a second Init leaves one in place.
    ASSERT_TRUE(stream.has_value());
    EXPECT_EQ(stream->File(), nullptr);
    Trace::Init();
    EXPECT_TRUE(Trace::log().has_value());
    Trace::ResetForTests();
}

} // namespace

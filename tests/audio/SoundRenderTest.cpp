// The sound engine over the real OpenAL Soft output, rendered into a file by OpenAL Soft's wave
// writer instead of a sound card: what the game would play is read back and measured.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "audio/QWSound.h"
#include "WaveRender.h"
#include "support/TempDir.h"

namespace {

using namespace wavetest;

// OpenAL Soft reads its configuration once, at its first call in the process: the wave writer is
// chosen before any test runs.
class WaveOutputEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        mDir = std::make_unique<qwtest::TempDir>();
        WaveFile() = mDir->Path() / "rendered.wav";
        const auto config =
            mDir->Write("alsoft.conf", "[general]\ndrivers=wave\n[wave]\nfile=" + WaveFile().string() + "\n");
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    void TearDown() override { mDir.reset(); }

private:
    std::unique_ptr<qwtest::TempDir> mDir;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new WaveOutputEnvironment);

class SoundRenderTest : public ::testing::Test {
protected:
    void SetUp() override { QWSound::ResetForTests(); }
    void TearDown() override { QWSound::ResetForTests(); }

    // Starts the sound module on the shipped banks, runs `play` (in real time: the wave writer keeps
    // pace with the clock), shuts down and reads back what was written.
    Rendered Render(const std::function<void(QWSound&)>& play) {
        ForgetWave();
        QWSound sound;
        {
            qwtest::ScopedCwd root(qwtest::SourceDir());
            sound.Init();
        }
        EXPECT_TRUE(QWSound::PlayingSounds().empty());
        play(sound);
        sound.Shutdown();
        return ReadWave();
    }
};

TEST_F(SoundRenderTest, APlayEventSoundsAndItsStopEventSilencesIt) {
    const Rendered out = Render([](QWSound& sound) {
        QWSound::PostEvent("PLAY_EARTH_CHARGING", 1); // a loop, so it lasts until stopped
        for (int i = 0; i < 20; ++i) {
            sound.Update();
            Wait(20);
        }
        ASSERT_EQ(QWSound::PlayingSounds().size(), 1u);
        QWSound::PostEvent(QWSound::ConvertPlayToStop("PLAY_EARTH_CHARGING"), 1);
        sound.Update();
        Wait(300);
    });
    ASSERT_EQ(out.channels, 2);
    ASSERT_GT(out.Frames(), static_cast<size_t>(out.rate / 2));
    EXPECT_GT(out.Peak(0, out.Frames()), 0.05f);
    // The last 150 ms come after the stop.
    const size_t tail = static_cast<size_t>(out.rate) * 15 / 100;
    EXPECT_LT(out.Peak(out.Frames() - tail, out.Frames()), kSilence);
}

TEST_F(SoundRenderTest, TheVolumeParameterOfABusScalesItsOutput) {
    struct Case {
        float volume;
        bool audible;
    };
    for (const Case c : {Case{100.0f, true}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.volume);
        const Rendered out = Render([&](QWSound&) {
            QWSound::SetRTPCValue("SETTINGS_SFX", c.volume);
            QWSound::PostEvent("PLAY_EARTH_CHARGING", 1);
            Wait(300);
        });
        ASSERT_GT(out.Frames(), 0u);
        if (c.audible)
            EXPECT_GT(out.Peak(0, out.Frames()), 0.05f);
        else
            EXPECT_LT(out.Peak(0, out.Frames()), kSilence);
    }
}

TEST_F(SoundRenderTest, AnObjectsPositionPansItsSound) {
    struct Case {
        float x;
        int louder, quieter; // channels: 0 left, 1 right
    };
    for (const Case c : {Case{150.0f, 1, 0}, Case{-150.0f, 0, 1}}) {
        SCOPED_TRACE(c.x);
        const Rendered out = Render([&](QWSound& sound) {
            const QWSound::GameObjectID torch = sound.AddGO("Torch");
            QWSound::SoundPosition at;
            at.x = c.x;
            QWSound::SetPosition(torch, at);
            QWSound::PostEvent("PLAY_EARTH_CHARGING", torch);
            Wait(300);
        });
        ASSERT_EQ(out.channels, 2);
        EXPECT_GT(out.Rms(c.louder), 3.0f * out.Rms(c.quieter));
    }
}

} // namespace

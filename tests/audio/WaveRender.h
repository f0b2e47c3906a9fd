#pragma once
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "audio/SoundFileHook.h"

namespace wavetest {

// Where OpenAL Soft's wave writer puts what the sound engine plays; chosen by the test program's
// environment before any test runs.
inline std::filesystem::path& WaveFile() {
    static std::filesystem::path file;
    return file;
}

inline void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Rendered {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    // Peak of all channels over frames [from, to).
    float Peak(size_t from, size_t to) const {
        float peak = 0.0f;
        for (size_t f = from; f < std::min(to, Frames()); ++f)
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::abs(samples[f * channels + c]));
        return peak;
    }
    float Rms(int channel) const { return Rms(channel, 0, Frames()); }
    // Root mean square of one channel over frames [from, to).
    float Rms(int channel, size_t from, size_t to) const {
        to = std::min(to, Frames());
        if (from >= to)
            return 0.0f;
        double sum = 0.0;
        for (size_t f = from; f < to; ++f)
            sum += samples[f * channels + channel] * samples[f * channels + channel];
        return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
    }
    // The last `seconds` of the recording, as a frame index.
    size_t TailStart(double seconds) const {
        const size_t tail = static_cast<size_t>(seconds * rate);
        return Frames() > tail ? Frames() - tail : 0;
    }
};

// What the wave writer wrote, read back once the sound engine has shut down.
inline Rendered ReadWave() {
    Rendered out;
    SoundFileHook::Decoded decoded;
    Report error;
    EXPECT_TRUE(SoundFileHook::Decode(WaveFile().string(), decoded, error)) << error.Text();
    out.rate = decoded.sampleRate;
    out.channels = decoded.channels;
    out.samples = std::move(decoded.samples);
    return out;
}

// A wave file of an earlier run is not read as this one's.
inline void ForgetWave() {
    std::error_code ec;
    std::filesystem::remove(WaveFile(), ec);
}

constexpr float kSilence = 1e-4f;

} // namespace wavetest

// Synthesis helpers shared by the sound generators (tools/sounds/gen_*.cpp): tones, filtered noise,
// loop seams and the WAV writer (mono, 22,050 Hz, 16-bit, normalised to -2 dBFS, no date in the file,
// so the same input always writes the same bytes).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sndfile.h>

namespace soundkit {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// A fixed-seed noise source, so every run writes the same files.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

inline size_t Frames(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Attack-decay envelope: linear rise over `attack` seconds, exponential fall with `decay` seconds per e-fold.
inline float Envelope(double t, double attack, double decay) {
    if (t < attack)
        return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

enum class Wave { Sine, Square, Saw, Triangle };

inline float Oscillator(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine: return static_cast<float>(std::sin(2.0 * kPi * p));
    case Wave::Square: return p < 0.5 ? 0.6f : -0.6f;
    case Wave::Saw: return static_cast<float>(2.0 * p - 1.0) * 0.6f;
    case Wave::Triangle: return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
    }
    return 0.0f;
}

// A tone gliding from f0 to f1 (exponentially) over its length.
// `release` seconds at the end fade it out, so that it never stops with a click.
inline void AddTone(Samples& out, double start, double seconds, double f0, double f1, Wave wave, float level, double attack,
             double decay, double release = 0.0) {
    const size_t first = Frames(start);
    const size_t count = Frames(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 * std::pow(f1 / f0, t / seconds);
        phase += f / kRate;
        const double left = seconds - t;
        const float fade = release > 0.0 && left < release ? static_cast<float>(left / release) : 1.0f;
        out[first + i] += level * fade * Envelope(t, attack, decay) * Oscillator(wave, phase);
    }
}

// Folds whatever rings on past `seconds` into the start and cuts there: played as a loop, the last
// notes ring on into the first ones with no gap at the seam.
inline void FoldLoop(Samples& out, double seconds) {
    const size_t length = Frames(seconds);
    for (size_t i = length; i < out.size(); ++i)
        out[(i - length) % length] += out[i];
    out.resize(length, 0.0f);
}

// Noise through a one-pole low-pass whose cut-off glides from c0 to c1 (0..1 of the band).
inline void AddNoise(Samples& out, double start, double seconds, double c0, double c1, float level, double attack,
              double decay, uint32_t seed) {
    const size_t first = Frames(start);
    const size_t count = Frames(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0.0f);
    Noise noise(seed);
    float low = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float c = static_cast<float>(c0 + (c1 - c0) * t / seconds);
        low += c * (noise.Next() - low);
        out[first + i] += level * Envelope(t, attack, decay) * low;
    }
}

// Fades both ends so a loop has no click at its seam.
inline void LoopSeam(Samples& out, double seconds) {
    const size_t n = std::min(Frames(seconds), out.size() / 2);
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
}

inline bool Write(const std::string& folder, const std::string& name, Samples samples) {
    float peak = 0.0f;
    for (float v : samples)
        peak = std::max(peak, std::abs(v));
    const float scale = peak > 0.0f ? 0.8f / peak : 1.0f; // normalise to -2 dBFS
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i] * scale, -1.0f, 1.0f) * 32767.0f));

    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const std::string path = folder + "/" + name + ".wav";
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_set_string(file, SF_STR_SOFTWARE, "gen_sounds"); // no date: the same input writes the same bytes
    const sf_count_t written = sf_write_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(file);
    std::printf("wrote %s (%.2f s)\n", path.c_str(), static_cast<double>(written) / kRate);
    return written == static_cast<sf_count_t>(pcm.size());
}

} // namespace soundkit

/*
 * Turns plain file names into paths, reads text files whole and decodes sound files to samples.
 * Resolve and ReadText search the base paths and the language folder, so they find nothing before
 * a base path is added or after Term. Decode and ToMono16 are static and use none of that state:
 * the first fills interleaved floats, the second mixes them down.
 */
#include "audio/SoundFileHook.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sndfile.h>

#include "core/ContentName.h"

namespace {

std::string Join(const std::string& base, std::string_view name) {
    // An empty base gives the bare name, since "/" + name would point at the file system's root.
    if (base.empty())
        return std::string(name);
    return base.back() == '/' ? base + std::string(name) : base + "/" + std::string(name);
}

} // namespace

uint32_t SoundFileHook::CreateDevice() {
    mDevice = 1;
    return mDevice;
}

void SoundFileHook::DestroyDevice() { mDevice = 0; }

void SoundFileHook::AddBasePath(std::string_view path) { mBasePaths.emplace_back(path); }

void SoundFileHook::Term() {
    mBasePaths.clear();
    mLanguage.clear();
}

std::string SoundFileHook::Resolve(std::string_view name) const {
    if (!ContentName::IsPlain(name))
        return {};
    std::error_code ec;
    // With base paths A then B and language "fr", the order is B/fr, B, A/fr, A: a plain file in a
    // newer path wins over a localised one in an older path.
    for (auto base = mBasePaths.rbegin(); base != mBasePaths.rend(); ++base) {
        if (!mLanguage.empty()) {
            const std::string localised = Join(Join(*base, mLanguage), name);
            if (std::filesystem::is_regular_file(localised, ec))
                return localised;
        }
        const std::string plain = Join(*base, name);
        if (std::filesystem::is_regular_file(plain, ec))
            return plain;
    }
    return {};
}

bool SoundFileHook::ReadText(std::string_view name, std::string& out) const {
    const std::string path = Resolve(name);
    if (Report refused; path.empty() || !ContentName::KeptInData(path, "read", refused))
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream text;
    text << file.rdbuf();
    out = text.str();
    // An empty file still counts as read: it gives true and an empty text.
    return !file.bad();
}

bool SoundFileHook::Decode(const std::string& path, Decoded& out, Report& report) {
    if (!ContentName::StaysInData(path, report))
        return false;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return report.Keep(sf_strerror(nullptr));
    // Placeholder sounds are seconds long; anything past ten minutes is not a sound effect.
    constexpr sf_count_t kMaxFrames = 48000LL * 600;
    // Checked before the buffer is sized from these numbers. The limit counts frames, so it is ten
    // minutes at 48 kHz but five at 96 kHz.
    if (info.channels <= 0 || info.channels > 8 || info.samplerate <= 0 || info.frames <= 0 ||
        info.frames > kMaxFrames) {
        sf_close(file);
        return report.Keep("unsupported length or channel count");
    }
    out.sampleRate = info.samplerate;
    out.channels = info.channels;
    out.samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.0f);
    const sf_count_t read = sf_readf_float(file, out.samples.data(), info.frames);
    sf_close(file);
    // The decoder may deliver fewer frames than the header promised; the silent tail is cut off.
    out.samples.resize(static_cast<size_t>(std::max<sf_count_t>(read, 0)) * static_cast<size_t>(info.channels));
    if (out.samples.empty())
        return report.Keep("no samples");
    return true;
}

std::vector<int16_t> SoundFileHook::ToMono16(const Decoded& sound) {
    const size_t channels = static_cast<size_t>(std::max(sound.channels, 1));
    std::vector<int16_t> mono(sound.samples.size() / channels);
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0.0f;
        for (size_t c = 0; c < channels; ++c)
            sum += sound.samples[i * channels + c];
        float v = sum / static_cast<float>(channels);
        // NaN or infinity becomes silence, and the clamp keeps the product within 16 bits: stereo
        // 0.5 and 1.0 average 0.75, stored as 24575.
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        mono[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return mono;
}

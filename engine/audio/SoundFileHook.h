#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Report.h"

// Finds and reads the sound engine's files: banks and sound files by plain name under the base
// paths, a language's own folder first. Sound files (WAV, Ogg Vorbis, anything libsndfile reads)
// are decoded to 16-bit mono.
class SoundFileHook {
public:
    struct Decoded {
        int sampleRate = 0;
        int channels = 0;
        std::vector<float> samples; // interleaved, -1..1
    };

    // Opens the streaming device on this hook; gives its id (never 0).
    uint32_t CreateDevice();
    void DestroyDevice();
    uint32_t DeviceID() const { return mDevice; }

    void AddBasePath(std::string_view path);
    void SetLanguage(std::string_view language) { mLanguage = language; }
    const std::string& Language() const { return mLanguage; }
    const std::vector<std::string>& BasePaths() const { return mBasePaths; }
    // Drops the base paths and the language.
    void Term();

    // The path of an existing file of that plain name (language folder first, newest base path
    // first), or "" when there is none or the name is not a plain file name.
    std::string Resolve(std::string_view name) const;
    // The whole file, or false.
    bool ReadText(std::string_view name, std::string& out) const;

    // Decodes any sound file libsndfile reads; false, `report` keeping the reason, when it cannot.
    static bool Decode(const std::string& path, Decoded& out, Report& report);
    // The decoded sound mixed down to one channel of 16-bit samples.
    static std::vector<int16_t> ToMono16(const Decoded& sound);

private:
    std::vector<std::string> mBasePaths;
    std::string mLanguage;
    uint32_t mDevice = 0;
};

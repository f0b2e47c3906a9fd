#pragma once
#include <vector>

#include "audio/SoundOutput.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

// The sound output through OpenAL Soft: one context on the default device, a fixed pool of sources
// as voices, pan by source position. OpenAL mixes on its own thread.
class OpenALOutput : public SoundOutput {
public:
    static constexpr int kVoices = 64;

    OpenALOutput() = default;
    ~OpenALOutput() override;
    OpenALOutput(const OpenALOutput&) = delete;
    OpenALOutput& operator=(const OpenALOutput&) = delete;

    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return mContext != nullptr; }
    BufferID CreateBuffer(const int16_t* samples, size_t count, int sampleRate) override;
    void DeleteBuffer(BufferID buffer) override;
    int VoiceCount() const override;
    void Start(int voice, BufferID buffer, bool loop, float gain, float pan) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void SetGain(int voice, float gain) override;
    void SetPan(int voice, float pan) override;
    bool IsActive(int voice) const override;
    void PauseDevice(bool paused) override;

private:
    bool Valid(int voice) const;

    ALCdevice_struct* mDevice = nullptr;
    ALCcontext_struct* mContext = nullptr;
    void* mPauseDevice = nullptr;
    void* mResumeDevice = nullptr;
    std::vector<unsigned> mSources;
    std::vector<unsigned> mBuffers;
};

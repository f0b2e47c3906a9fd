/*
 * Plays 16-bit mono samples through OpenAL on a fixed set of sources, addressed by voice index.
 * Open makes the device, context and sources in that order, and Close releases them in reverse,
 * also after a failed Open. CreateBuffer stores samples, Start attaches a buffer to a voice, and
 * Stop detaches it, which has to happen before DeleteBuffer. While closed there are no sources, so
 * voice calls fail the Valid check and do nothing.
 */
#include "audio/OpenALOutput.h"

#include <cmath>
#include <cstdio>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The device libraries print their own failures to standard error while probing (one block per
// back end tried). The sound engine reports a missing device in one line of its own, so their
// output is held back while the device opens.
class QuietStderr {
public:
    // Flushing first sends text already buffered to the real standard error. Without a saved
    // descriptor the redirect could not be undone, so it is not made.
    QuietStderr() {
        std::fflush(stderr);
        mSaved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (mSaved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        // Text still buffered has to go to /dev/null before the real stream is back.
        std::fflush(stderr);
        if (mSaved >= 0) {
            dup2(mSaved, STDERR_FILENO);
            close(mSaved);
        }
    }

private:
    int mSaved = -1;
};

// Applied to the whole mix: two voices at full scale add up to 2.0 and come out at 1.0.
constexpr float kMixGain = 0.5f;

} // namespace

OpenALOutput::~OpenALOutput() { Close(); }

bool OpenALOutput::Open() {
    if (mDevice != nullptr)
        return true;
    {
        QuietStderr quiet;
        mDevice = alcOpenDevice(nullptr);
    }
    if (mDevice == nullptr)
        return false;
    // The device's limiter keeps a loud moment of many voices from clipping.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    mContext = alcCreateContext(mDevice, attributes);
    if (mContext == nullptr || alcMakeContextCurrent(mContext) == ALC_FALSE) {
        // Close copes with a half-open output and clears mDevice, so a later Open tries again from
        // the start.
        Close();
        return false;
    }
    // Headroom: the voices of a fight add up, and their sum stays below full scale.
    alListenerf(AL_GAIN, kMixGain);
    // An optional extension, looked up at run time; without it both pointers are null and
    // PauseDevice does nothing.
    mPauseDevice = alcIsExtensionPresent(mDevice, "ALC_SOFT_pause_device")
                       ? alcGetProcAddress(mDevice, "alcDevicePauseSOFT")
                       : nullptr;
    mResumeDevice = mPauseDevice != nullptr ? alcGetProcAddress(mDevice, "alcDeviceResumeSOFT") : nullptr;

    mSources.assign(kVoices, 0);
    alGenSources(kVoices, mSources.data());
    if (alGetError() != AL_NO_ERROR) {
        // No sources were made, so the list must not reach the delete in Close.
        mSources.clear();
        Close();
        return false;
    }
    for (ALuint source : mSources) {
        // Voices are placed around the listener's head at distance 1: pan only, no distance loss.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    return true;
}

void OpenALOutput::Close() {
    if (mContext != nullptr) {
        if (!mSources.empty()) {
            // Sources go before buffers, because OpenAL will not delete a buffer still attached to
            // a source. The context is released before it is destroyed, and the device closes
            // last.
            alSourceStopv(static_cast<ALsizei>(mSources.size()), mSources.data());
            alDeleteSources(static_cast<ALsizei>(mSources.size()), mSources.data());
        }
        for (ALuint buffer : mBuffers)
            alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
    }
    mSources.clear();
    mBuffers.clear();
    mContext = nullptr;
    if (mDevice != nullptr)
        alcCloseDevice(mDevice);
    mDevice = nullptr;
    mPauseDevice = mResumeDevice = nullptr;
}

SoundOutput::BufferID OpenALOutput::CreateBuffer(const int16_t* samples, size_t count, int sampleRate) {
    if (mContext == nullptr || samples == nullptr || count == 0 || sampleRate <= 0)
        return 0;
    ALuint buffer = 0;
    // Clears an older error, so that the check below speaks for this buffer alone.
    alGetError();
    alGenBuffers(1, &buffer);
    // Mono, because OpenAL does not position multi-channel data and pan works by position. The
    // size is in bytes: 22050 samples give 44100. OpenAL copies the data.
    alBufferData(buffer, AL_FORMAT_MONO16, samples, static_cast<ALsizei>(count * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    mBuffers.push_back(buffer);
    return buffer;
}

void OpenALOutput::DeleteBuffer(BufferID buffer) {
    if (mContext == nullptr || buffer == 0)
        return;
    for (size_t i = 0; i < mBuffers.size(); ++i) {
        if (mBuffers[i] == buffer) {
            alDeleteBuffers(1, &buffer);
            mBuffers[i] = mBuffers.back();
            mBuffers.pop_back();
            return;
        }
    }
}

int OpenALOutput::VoiceCount() const { return static_cast<int>(mSources.size()); }

bool OpenALOutput::Valid(int voice) const { return voice >= 0 && voice < static_cast<int>(mSources.size()); }

void OpenALOutput::Start(int voice, BufferID buffer, bool loop, float gain, float pan) {
    if (!Valid(voice))
        return;
    const ALuint source = mSources[static_cast<size_t>(voice)];
    // A playing or paused source refuses a new buffer. Gain and pan are set before play, so the
    // sound starts in its place.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gain);
    SetPan(voice, pan);
    alSourcePlay(source);
}

void OpenALOutput::Stop(int voice) {
    if (Valid(voice)) {
        alSourceStop(mSources[static_cast<size_t>(voice)]);
        alSourcei(mSources[static_cast<size_t>(voice)], AL_BUFFER, 0);
    }
}

void OpenALOutput::Pause(int voice) {
    if (Valid(voice))
        alSourcePause(mSources[static_cast<size_t>(voice)]);
}

void OpenALOutput::Resume(int voice) {
    if (!Valid(voice))
        return;
    // Playing a source that is not paused would start its buffer from the beginning, hence the
    // state check.
    ALint state = AL_STOPPED;
    alGetSourcei(mSources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED)
        alSourcePlay(mSources[static_cast<size_t>(voice)]);
}

void OpenALOutput::SetGain(int voice, float gain) {
    if (Valid(voice))
        alSourcef(mSources[static_cast<size_t>(voice)], AL_GAIN, gain);
}

void OpenALOutput::SetPan(int voice, float pan) {
    if (!Valid(voice))
        return;
    // A point on the unit circle in front of the listener: -1 hard left, 0 ahead, 1 hard right.
    const float x = std::fmax(-1.0f, std::fmin(1.0f, pan));
    // The clamp keeps the root real. A pan of 0.6 gives (0.6, 0, -0.8), at distance 1.
    alSource3f(mSources[static_cast<size_t>(voice)], AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
}

// A paused voice counts as active, since it can still be resumed.
bool OpenALOutput::IsActive(int voice) const {
    if (!Valid(voice))
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(mSources[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Acts on the device as a whole; each voice keeps its own playing or paused state.
void OpenALOutput::PauseDevice(bool paused) {
    if (mDevice == nullptr)
        return;
    void* call = paused ? mPauseDevice : mResumeDevice;
    if (call != nullptr)
        reinterpret_cast<void (*)(ALCdevice*)>(call)(mDevice);
}

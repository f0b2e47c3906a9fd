// The sound engine's voices: which voice a sound takes, how many copies of one clip sound at once,
// and when a loop that waits starts to sound.
#include "audio/SoundEngine.h"

namespace {

// Voices of one clip that sound at once, one-shots and loops each. Copies of a clip add up in step,
// so a burst of them (a volley of bolts, hits landing together, a row of traps) would sum past full
// scale.
constexpr int kVoicesPerClip = 2;

} // namespace

float SoundEngine::VoiceGain(const Voice& voice) const {
    const float bus = voice.bus >= 0 && voice.bus < static_cast<int>(mBusGains.size()) ? mBusGains[voice.bus] : 1.0f;
    return voice.gain * bus;
}

int SoundEngine::ClipVoiceLimit(int clip) {
    int count = 0;
    int oldest = -1;
    for (size_t v = 0; v < mVoices.size(); ++v) {
        const Voice& voice = mVoices[v];
        if (!voice.used || voice.clip != clip || voice.loop || voice.group >= 0)
            continue;
        // Started in the same frame, the two would play as one at twice the level.
        if (voice.frame == mRenderCount)
            return static_cast<int>(v);
        ++count;
        if (oldest < 0 || voice.serial < mVoices[static_cast<size_t>(oldest)].serial)
            oldest = static_cast<int>(v);
    }
    if (count >= kVoicesPerClip)
        StopVoice(oldest);
    return -1;
}

bool SoundEngine::LoopWaits(int clip) const {
    int sounding = 0;
    for (const Voice& voice : mVoices) {
        if (!voice.used || voice.clip != clip || !voice.loop || voice.waiting || voice.group >= 0)
            continue;
        if (voice.frame == mRenderCount)
            return true;
        ++sounding;
    }
    return sounding >= kVoicesPerClip;
}

void SoundEngine::WakeWaitingLoop(int clip) {
    if (LoopWaits(clip))
        return;
    int oldest = -1;
    for (size_t v = 0; v < mVoices.size(); ++v)
        if (mVoices[v].used && mVoices[v].waiting && mVoices[v].clip == clip &&
            (oldest < 0 || mVoices[v].serial < mVoices[static_cast<size_t>(oldest)].serial))
            oldest = static_cast<int>(v);
    if (oldest < 0 || mOutput == nullptr)
        return;
    Voice& voice = mVoices[static_cast<size_t>(oldest)];
    voice.waiting = false;
    voice.frame = mRenderCount;
    mOutput->Start(oldest, mClips[static_cast<size_t>(clip)].buffer, true, VoiceGain(voice), Pan(voice.object));
    if (voice.paused)
        mOutput->Pause(oldest);
}

int SoundEngine::StartVoice(GameObjectID object, int clip, int bus, float gain, bool loop, int group) {
    if (mOutput == nullptr || clip < 0 || mClips[static_cast<size_t>(clip)].buffer == 0 || mVoices.empty())
        return -1;
    bool waiting = false;
    if (group < 0 && !loop) {
        const int joined = ClipVoiceLimit(clip);
        if (joined >= 0)
            return joined;
    } else if (group < 0) {
        waiting = LoopWaits(clip);
    }
    int chosen = -1;
    for (size_t v = 0; v < mVoices.size() && chosen < 0; ++v)
        if (!mVoices[v].used)
            chosen = static_cast<int>(v);
    for (size_t v = 0; v < mVoices.size() && chosen < 0; ++v)
        if (!mVoices[v].waiting && !mOutput->IsActive(static_cast<int>(v)))
            chosen = static_cast<int>(v);
    if (chosen < 0) {
        // Every voice is busy: the oldest one-shot gives way, or else the oldest loop.
        uint64_t oldest = ~0ULL;
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (size_t v = 0; v < mVoices.size(); ++v)
                if ((pass == 1 || !mVoices[v].loop) && mVoices[v].group < 0 && mVoices[v].serial < oldest) {
                    oldest = mVoices[v].serial;
                    chosen = static_cast<int>(v);
                }
        if (chosen < 0)
            return -1;
        StopVoice(chosen);
    }
    Voice& voice = mVoices[static_cast<size_t>(chosen)];
    voice = Voice{true, object, clip, bus, group, gain, loop, false, ++mSerial, mRenderCount, waiting};
    if (!waiting)
        mOutput->Start(chosen, mClips[static_cast<size_t>(clip)].buffer, loop, VoiceGain(voice),
                       group < 0 ? Pan(object) : 0.0f);
    return chosen;
}

void SoundEngine::StopVoice(int voice) {
    if (voice < 0 || voice >= static_cast<int>(mVoices.size()) || !mVoices[voice].used)
        return;
    if (mOutput != nullptr)
        mOutput->Stop(voice);
    const int group = mVoices[voice].group;
    if (group >= 0 && group < static_cast<int>(mGroups.size()) && mGroups[group].voice == voice)
        mGroups[group].voice = -1;
    mVoices[voice] = Voice{};
}

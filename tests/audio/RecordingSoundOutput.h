/*
 * Stands in for a sound device by turning each call into a change of plain public fields, which a
 * test reads directly. Open lays out one idle VoiceState per voice and Close drops them all, so
 * voice calls need an open output; at() throws on a voice number out of range. The buffers and the
 * list of deleted ones outlive Close. No time passes here, so even a one-shot stays active until a
 * call ends it.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "audio/SoundOutput.h"

// A sound output without a device: it keeps what each voice was told, and a test decides when a
// voice runs out (Finish) or whether the device opens at all.
class RecordingSoundOutput : public SoundOutput {
public:
    struct VoiceState {
        BufferID buffer = 0;
        bool active = false;
        bool paused = false;
        bool loop = false;
        float gain = 0.0f;
        float pan = 0.0f;
        int starts = 0;
    };

    bool deviceAvailable = true;
    bool open = false;
    bool devicePaused = false;
    // Read when Open runs, so a test changes it before the sound module starts.
    int voiceCount = 8;
    std::vector<VoiceState> voices;
    std::vector<std::vector<int16_t>> buffers; // BufferID - 1 -> samples
    std::vector<BufferID> deleted;

    bool Open() override {
        open = deviceAvailable;
        if (open)
            voices.assign(static_cast<size_t>(voiceCount), VoiceState{});
        return open;
    }
    void Close() override {
        open = false;
        voices.clear();
    }
    bool IsOpen() const override { return open; }
    BufferID CreateBuffer(const int16_t* samples, size_t count, int) override {
        buffers.emplace_back(samples, samples + count);
        // The size after the push is the ID: the first buffer gets 1, leaving 0 for no buffer.
        // Deleting erases nothing, so no ID comes up twice.
        return static_cast<BufferID>(buffers.size());
    }
    void DeleteBuffer(BufferID buffer) override {
        if (buffer != 0)
            deleted.push_back(buffer);
    }
    int VoiceCount() const override { return static_cast<int>(voices.size()); }
    void Start(int voice, BufferID buffer, bool loop, float gain, float pan) override {
        VoiceState& v = voices.at(static_cast<size_t>(voice));
        // Replacing the whole record also clears a left-over pause. The old count is read before
        // the assignment, so starts goes from 2 to 3 instead of back to 1.
        v = VoiceState{buffer, true, false, loop, gain, pan, v.starts + 1};
    }
    void Stop(int voice) override { voices.at(static_cast<size_t>(voice)).active = false; }
    void Pause(int voice) override { voices.at(static_cast<size_t>(voice)).paused = true; }
    void Resume(int voice) override { voices.at(static_cast<size_t>(voice)).paused = false; }
    void SetGain(int voice, float gain) override { voices.at(static_cast<size_t>(voice)).gain = gain; }
    void SetPan(int voice, float pan) override { voices.at(static_cast<size_t>(voice)).pan = pan; }
    bool IsActive(int voice) const override { return voices.at(static_cast<size_t>(voice)).active; }
    void PauseDevice(bool paused) override { devicePaused = paused; }

    // The voice ran out on its own (a one-shot reached its end).
    void Finish(int voice) { voices.at(static_cast<size_t>(voice)).active = false; }
    int ActiveCount() const {
        int n = 0;
        for (const VoiceState& v : voices)
            n += v.active ? 1 : 0;
        return n;
    }
    // The active voice playing that buffer, or -1.
    int VoiceOf(BufferID buffer) const {
        for (size_t i = 0; i < voices.size(); ++i)
            if (voices[i].active && voices[i].buffer == buffer)
                return static_cast<int>(i);
        return -1;
    }
};

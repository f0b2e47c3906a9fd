#pragma once
#include "core/Slot.h"
#include <cstddef>
#include <cstdint>

// What the sound engine asks of the audio device: buffers of mono samples and a fixed set of voices
// that play them. Mixing happens behind this seam (on the device's own thread). The default output
// is OpenAL Soft; tests install a recording one.
class SoundOutput {
public:
    using BufferID = uint32_t; // 0 is no buffer

    virtual ~SoundOutput() {}

    // Opens the device; false when there is none.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    virtual BufferID CreateBuffer(const int16_t* samples, size_t count, int sampleRate) = 0;
    virtual void DeleteBuffer(BufferID buffer) = 0;

    // The number of voices, fixed once the device is open.
    virtual int VoiceCount() const = 0;
    // Starts `buffer` on the voice from its beginning. Pan runs from -1 (left) to 1 (right).
    virtual void Start(int voice, BufferID buffer, bool loop, float gain, float pan) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void SetGain(int voice, float gain) = 0;
    virtual void SetPan(int voice, float pan) = 0;
    // True while the voice plays or is paused; false once it ran out or was stopped.
    virtual bool IsActive(int voice) const = 0;

    // Pauses or resumes the whole device.
    virtual void PauseDevice(bool paused) = 0;

    // The output in use: the installed one, else OpenAL; never null.
    static Slot<SoundOutput> slot;
};

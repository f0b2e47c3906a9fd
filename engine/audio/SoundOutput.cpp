#include "audio/SoundOutput.h"

#include "audio/OpenALOutput.h"

namespace {

// Never destroyed: the device library may be gone by the time static objects are.
OpenALOutput& DeviceOutput() {
    static OpenALOutput* output = new OpenALOutput;
    return *output;
}

SoundOutput* DefaultOutput() { return &DeviceOutput(); }

} // namespace

constinit Slot<SoundOutput> SoundOutput::slot{"sound output", &DefaultOutput};

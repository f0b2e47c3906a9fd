#include "audio/SoundOutput.h"

#include "audio/OpenALOutput.h"

namespace {

SoundOutput* gInstalled = nullptr;

// Never destroyed: the device library may be gone by the time static objects are.
OpenALOutput& DeviceOutput() {
    static OpenALOutput* output = new OpenALOutput;
    return *output;
}

} // namespace

SoundOutput& SoundOutput::Current() { return gInstalled ? *gInstalled : DeviceOutput(); }

void SoundOutput::Install(SoundOutput* output) { gInstalled = output; }

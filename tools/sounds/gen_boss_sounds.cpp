// Synthesises the boss spells' own sounds into Data/Audio/ (mono, 22,050 Hz, 16-bit WAV), each a loop
// that plays while the spell stands or flies:
//   earth_spike: a low grinding rumble; lightning_trap: a hum under quick crackles;
//   void_blast: a deep hum that throbs and wavers.
// Build and run with tools/sounds/gen-sounds.sh.
#include <string>

#include "SoundKit.h"

namespace {

using namespace soundkit;

// The loop's length with its seam faded.
Samples Finish(Samples s, double seconds) {
    s.resize(Frames(seconds), 0.0f);
    LoopSeam(s, 0.02);
    return s;
}

Samples EarthSpike() {
    Samples s;
    AddNoise(s, 0.0, 1.2, 0.04, 0.06, 1.4f, 0.05, 1e9, 401);
    AddTone(s, 0.0, 1.2, 55.0, 52.0, Wave::Saw, 0.35f, 0.05, 1e9);
    for (int i = 0; i < 4; ++i)
        AddNoise(s, 0.1 + i * 0.27, 0.12, 0.3, 0.1, 0.8f, 0.002, 0.04, 402 + i);
    return Finish(s, 1.2);
}

Samples LightningTrap() {
    Samples s;
    AddTone(s, 0.0, 1.0, 120.0, 120.0, Wave::Square, 0.15f, 0.05, 1e9);
    for (int i = 0; i < 11; ++i)
        AddNoise(s, i * 0.09 + (i % 3) * 0.013, 0.05, 0.98, 0.7, 1.2f, 0.001, 0.012, 411 + i);
    return Finish(s, 1.0);
}

Samples VoidBlast() {
    Samples s;
    AddTone(s, 0.0, 1.6, 65.0, 62.0, Wave::Sine, 0.7f, 0.1, 1e9);
    AddTone(s, 0.0, 1.6, 97.0, 101.0, Wave::Triangle, 0.25f, 0.1, 1e9);
    // Throb: four swells a loop.
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] *= static_cast<float>(0.65 + 0.35 * std::sin(2.0 * kPi * 2.5 * t));
    }
    AddNoise(s, 0.0, 1.6, 0.02, 0.03, 0.5f, 0.1, 1e9, 421);
    return Finish(s, 1.6);
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "Data/Audio";
    bool ok = Write(folder, "earth_spike", EarthSpike());
    ok &= Write(folder, "lightning_trap", LightningTrap());
    ok &= Write(folder, "void_blast", VoidBlast());
    return ok ? 0 : 1;
}

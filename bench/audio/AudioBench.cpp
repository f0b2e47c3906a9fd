// Main-thread cost of the sound engine's per-frame calls with 32 sounds playing through OpenAL Soft.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "audio/QWSound.h"

namespace {

// Without a sound card the benchmark mixes into OpenAL Soft's null device (a real device is kept when
// ALSOFT_DRIVERS names one).
const int kDriver = setenv("ALSOFT_DRIVERS", "null", 0);

// The sound module on the shipped banks with 32 looping sounds, each on its own game object.
struct PlayingWorld {
    QWSound sound;
    std::vector<QWSound::GameObjectID> objects;

    PlayingWorld() {
        (void)kDriver;
        sound.Init();
        for (int i = 0; i < 32; ++i) {
            objects.push_back(sound.AddGO(("Torch" + std::to_string(i)).c_str()));
            QWSound::PostEvent("PLAY_TORCH_IDLE", objects.back());
        }
    }
    ~PlayingWorld() { sound.Shutdown(); }
};

void ReportAllocations(benchmark::State& state, long long before) {
    benchsupport::ReportAllocations(state, "allocs/iter", before);
    state.counters["playing"] = static_cast<double>(QWSound::PlayingSounds().size());
}

// One frame's sound work on the main thread: an effect posted and stopped, then the render call.
void BM_PostEventAndRender(benchmark::State& state) {
    PlayingWorld world;
    for (int i = 0; i < 100; ++i) { // warm-up: the history fills and the voices settle
        QWSound::PostEvent("PLAY_PLAYER_FOOTSTEP", 1);
        QWSound::PostEvent("STOP_PLAYER_FOOTSTEP", 1);
        QWSound::RenderAudio();
    }
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        QWSound::PostEvent("PLAY_PLAYER_FOOTSTEP", 1);
        QWSound::PostEvent("STOP_PLAYER_FOOTSTEP", 1);
        QWSound::RenderAudio();
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PostEventAndRender);

// What the Audio components do every frame: each of the 32 objects is placed again.
void BM_SetPositionOf32(benchmark::State& state) {
    PlayingWorld world;
    QWSound::SoundPosition at;
    const long long before = benchsupport::Allocations();
    for (auto _ : state) {
        at.x += 0.5f;
        for (QWSound::GameObjectID id : world.objects)
            QWSound::SetPosition(id, at);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SetPositionOf32);

} // namespace

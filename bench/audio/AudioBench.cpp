// Main-thread cost of the sound engine's per-frame calls with 32 sounds playing through OpenAL Soft.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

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

// Starting the sound module on an Init bank of N buses, whose last bus a volume parameter names:
// the load grows with the bank's size, not with its square.
void BM_LoadBankOfBuses(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int count = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("qw_bench_buses_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Data/Audio");
    std::string buses;
    for (int i = 0; i < count; ++i)
        buses += (i ? ", \"Bus" : "\"Bus") + std::to_string(i) + "\"";
    std::ofstream(dir / "Data/Audio/Init.bnk")
        << "{\"Buses\": [" << buses << "], \"Parameters\": [{\"Name\": \"SETTINGS_SFX\", \"Bus\": \"Bus" << count - 1
        << "\"}]}";
    std::ofstream(dir / "Data/Audio/Master_Bank.bnk") << "{\"Events\": []}";
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    for (auto _ : state) {
        QWSound sound;
        sound.Init();
        sound.Shutdown();
    }
    fs::current_path(home);
    fs::remove_all(dir);
    state.SetComplexityN(count);
}
BENCHMARK(BM_LoadBankOfBuses)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

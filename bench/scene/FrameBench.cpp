#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../launcher/Modules.h"
#include "AllocationCounter.h"
#include "core/QWEngine.h"
#include "core/WindowPort.h"

// One full engine frame of the first package of the shipped content (Data/ under the working
// directory: run from the repository root) with all 23 modules and no OpenGL context: what the
// engine itself costs a frame, how often it allocates and how often it asks the window for its size.
namespace {

struct CountingWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& width, int& height) const override {
        ++queries;
        width = 1920;
        height = 1080;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
    mutable long long queries = 0;
};

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

void BM_FirstPackageFrameWithoutGL(benchmark::State& state) {
    if (!std::filesystem::exists("Data/Scenes/paths.json")) {
        state.SkipWithError("run from the repository root (Data/ not found)");
        return;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("qw_frame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Without a sound card the sound module mixes into OpenAL Soft's null device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    NullBuffer quiet;
    std::streambuf* oldOut = std::cout.rdbuf(&quiet);
    CountingWindow window;
    WindowPort::Install(&window);
    QWEngine::ClearRegistryForTests();
    IEngine& engine = QWEngine::Instance();
    std::vector<std::unique_ptr<Module>> modules;
    RegisterModules(engine, [&]<class T>() -> Module* {
        modules.push_back(std::make_unique<T>());
        return modules.back().get();
    });
    engine.Init();
    for (int frame = 0; frame < 300; ++frame) // the package loads and settles
        engine.Update(0.0f);

    const long long allocations = benchsupport::Allocations();
    const long long queries = window.queries;
    for (auto _ : state)
        engine.Update(0.0f);
    benchsupport::ReportAllocations(state, "allocs_per_frame", allocations);
    state.counters["size_queries_per_frame"] =
        benchmark::Counter(static_cast<double>(window.queries - queries), benchmark::Counter::kAvgIterations);

    engine.Shutdown();
    QWEngine::ClearRegistryForTests();
    WindowPort::Install(nullptr);
    std::cout.rdbuf(oldOut);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_FirstPackageFrameWithoutGL)->Unit(benchmark::kMicrosecond);

} // namespace

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "core/WindowPort.h"

// One full engine frame of Level One (the shipped package, reached through the load screen) with all
// 23 modules and no OpenGL context: what the engine itself costs a frame, how often it allocates and
// how often it asks the window for its size.
namespace {

struct CountingWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& width, int& height) const override {
        ++queries;
        width = 1920;
        height = 1080;
    }
    void SetTitle(const char*) override { ++titles; }
    void PollEvents() override {}
    mutable long long queries = 0;
    long long titles = 0;
};

void BM_LevelOneFrameWithoutGL(benchmark::State& state) {
    CountingWindow window;
    WindowPort::slot.Install(&window);
    {
        benchsupport::ShippedGame game;
        if (!game.Start("Level One", 300)) {
            state.SkipWithError("Level One did not load");
        } else {
            const long long allocations = benchsupport::Allocations();
            const long long queries = window.queries;
            const long long titles = window.titles;
            for (auto _ : state)
                game.Frame();
            benchsupport::ReportAllocations(state, "allocs_per_frame", allocations);
            state.counters["size_queries_per_frame"] =
                benchmark::Counter(static_cast<double>(window.queries - queries), benchmark::Counter::kAvgIterations);
            state.counters["titles_per_frame"] =
                benchmark::Counter(static_cast<double>(window.titles - titles), benchmark::Counter::kAvgIterations);
        }
    }
    WindowPort::slot.Reset();
}
BENCHMARK(BM_LevelOneFrameWithoutGL)->Unit(benchmark::kMicrosecond);

} // namespace

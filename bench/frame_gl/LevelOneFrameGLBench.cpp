#include <benchmark/benchmark.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "AllocationCounter.h"
#include "ShippedGame.h"
#include "system/QWSys.h"
#include "support/GLCallCounter.h"

// A steady frame of Level One as the player sees it: the launcher's window at 1920 x 1080, full
// screen, with an OpenGL context (run under a virtual display: xvfb-run -a -s "-screen 0 1920x1080x24").
// The "CPU" column is the processor time of the whole process per frame, the driver's threads
// included; "Time" is the wall time. The counters give the draws, clears and allocations per frame.
namespace {

void PerFrame(benchmark::State& state, const char* name, long long count) {
    state.counters[name] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}

void BM_LevelOneFrameGL(benchmark::State& state) {
    benchsupport::ShippedGame game;
    QWSys* sys = benchsupport::ShippedGame::OpenWindow(1920, 1080);
    if (sys == nullptr) {
        state.SkipWithError("no window with an OpenGL 4.4 context (run under xvfb-run at 1920x1080)");
        return;
    }
    sys->setFullscreen(true);
    // Four seconds in, every draw state of the level's opening has been drawn once, so the driver has
    // compiled its programs for them (the first unblended draws come a little after two seconds).
    if (!game.Start("Level One", 240)) {
        state.SkipWithError("Level One did not load");
        return;
    }
    int width = 0, height = 0;
    glfwGetFramebufferSize(sys->Window(), &width, &height);
    state.counters["width"] = width;
    state.counters["height"] = height;

    qwtest::GLCallCounter calls;
    const long long allocations = benchsupport::Allocations();
    for (auto _ : state)
        game.Frame();
    benchsupport::ReportAllocations(state, "allocs_per_frame", allocations);
    PerFrame(state, "draws_per_frame", calls.Draws());
    PerFrame(state, "clears_per_frame", calls.Clears());
}
BENCHMARK(BM_LevelOneFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(60);

} // namespace

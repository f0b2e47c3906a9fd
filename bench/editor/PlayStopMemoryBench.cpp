#include <benchmark/benchmark.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "ShippedGame.h"
#include "platform/MessageBox.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "editor/SceneViewPannel.h"

// Play then Stop in the attached editor, as its toolbar does them, in the launcher's window (run
// under a virtual display: xvfb-run -a -s "-screen 0 1920x1080x24"). One iteration is one cycle:
// Play, 30 frames of the game, Stop, and the frames until the package is back. "heap_per_cycle" is
// the growth of the heap in use (mallinfo2) per cycle after warm-up cycles.
namespace {

size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The editor's layer outlives the game, as in the launcher.
struct LayerEnd {
    ImGuiLayer* layer = nullptr;
    ~LayerEnd() { delete layer; }
};

void BM_PlayStopHeapGL(benchmark::State& state) {
    LayerEnd end;
    benchsupport::ShippedGame game;
    IEngine& engine = benchsupport::ShippedGame::Engine();
    QWSys* sys = benchsupport::ShippedGame::OpenWindow(1920, 1080);
    if (sys == nullptr) {
        state.SkipWithError("no window with an OpenGL 4.4 context (run under xvfb-run at 1920x1080)");
        return;
    }
    if (!game.Start("Level One", 10)) {
        state.SkipWithError("Level One did not load");
        return;
    }
    engine.Get<QWOptions>()->debugOn = true;
    sys->HandleDebugKey(QWSys::KeyGrave);
    ImGuiLayer* layer = sys->GetGuiLayer();
    end.layer = layer;
    if (layer == nullptr || layer->GetPannel() == nullptr || layer->GetPannel()->GetSceneViewPannel() == nullptr) {
        state.SkipWithError("the editor did not attach");
        return;
    }
    QWMessageBoxClearRecord();
    glfwSetCursorPos(sys->Window(), 1700.0, 860.0);
    ImGui_ImplGlfw_CursorEnterCallback(sys->Window(), GLFW_TRUE);
    QWSceneManager* scenes = engine.Get<QWSceneManager>();
    SceneViewPannel& view = *layer->GetPannel()->GetSceneViewPannel();
    const auto settle = [&] {
        for (int frame = 0; frame < 4; ++frame)
            game.Frame();
        for (int frame = 0; frame < 900 && scenes->SwitchPending(); ++frame)
            game.Frame();
    };
    const auto cycle = [&] {
        view.Play();
        for (int frame = 0; frame < 30; ++frame)
            game.Frame();
        view.StopPlay();
        settle();
    };
    settle();
    for (int warm = 0; warm < 3; ++warm)
        cycle();
    const size_t before = HeapInUse();
    for (auto _ : state)
        cycle();
    const size_t after = HeapInUse();
    state.counters["heap_per_cycle"] = benchmark::Counter((static_cast<double>(after) - static_cast<double>(before)),
                                                          benchmark::Counter::kAvgIterations);
    state.counters["heap_MB"] = static_cast<double>(after) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PlayStopHeapGL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

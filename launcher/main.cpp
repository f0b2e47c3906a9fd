/*
 * Runs the game from start to exit: prepares the engine, opens the window, initialises the modules
 * and updates them until the window closes. The window is opened before Init, and the wiring is
 * undone only after Shutdown. A failed start returns 1 without reaching Init.
 */
#include <iostream>

#include "core/QWEngine.h"
#include "platform/WindowSystem.h"
#include "system/QWSys.h"
#include "registration/Wiring.h"
#include "Launcher.h"
#include "Modules.h"

// Ask the drivers of two-GPU machines for the high-performance GPU.
extern "C" {
// The drivers look for these by exported name, so C linkage, default visibility and `used` keep
// the symbols in the program.
__attribute__((visibility("default"), used)) int NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) int AmdPowerXpressRequestHighPerformance = 1;
}

namespace {

// A close request from outside (SIGTERM, SIGINT) closes the window like the user would.
void ForwardCloseRequest(QWSys* sys) {
    if (Launcher::CloseRequested() && sys != nullptr && sys->Window() != nullptr)
        WindowSystem::CloseCurrentWindow();
}

} // namespace

int main() {
    QWSysInitInfo info;
    info.width = 1720;
    info.height = 880;

    IEngine& engine = QWEngine::Instance();
    QWEngine::editor = false;
    if (!Launcher::Prepare(
            engine, [](IEngine& modules) { RegisterModules(modules); }, std::cerr))
        return 1;

    QWSys::QWShowCursor(false);
    QWSys* sys = engine.Get<QWSys>();
    if (sys == nullptr || sys->InitWindow(&info) == 0) {
        std::cerr << "Editor: cannot start: no window with an OpenGL 4.4 core context" << std::endl;
        return 1;
    }

    engine.Init();
    engine.Get<QWSys>()->setFullscreen(true);

    while (true) {
        ForwardCloseRequest(engine.Get<QWSys>());
        // Fetched again on each pass, and a missing module ends the loop.
        QWSys* current = engine.Get<QWSys>();
        if (current == nullptr || current->WindowClosed())
            break;
        engine.Update(0.0f);
    }

    engine.Shutdown();
    Unwire();
    return 0;
}

// Gives every store's Draw the graphics module's debug-draw switch when the engine library loads.
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "graphics/QWGfx.h"

namespace {
// Off while there is no graphics module.
bool GraphicsDebugDraw() {
    QWGfx* gfx = QWEngine::Instance().Get<QWGfx>();
    return gfx != nullptr && gfx->DebugDrawEnabled();
}

struct Installer {
    Installer() { ECS::InstallDebugDrawQuery(&GraphicsDebugDraw); }
} gInstaller;
} // namespace

// Gives the graphics modules the map's polymap and the game's pause state when the engine library
// loads.
#include "graphics/RenderedWorld.h"
#include "scene/SceneRenderedWorld.h"

namespace {
SceneRenderedWorld gWorld;

struct Installer {
    Installer() { InstallRenderedWorld(&gWorld); }
} gInstaller;
} // namespace

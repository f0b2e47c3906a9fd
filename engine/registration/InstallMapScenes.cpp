// Tile maps spawn into, and light around the player of, the scene manager's layers, in every program
// that loads the engine.
#include "scene/MapScenesFromManager.h"

namespace {

const MapScenesFromManager gMapScenesFromManager;

struct InstallMapScenes {
    InstallMapScenes() { MapScenes::Install(&gMapScenesFromManager); }
} gInstallMapScenes;

} // namespace

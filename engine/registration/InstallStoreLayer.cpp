// Gives every store the scene layer above it when the engine library loads.
#include "ecs/StoreLayer.h"
#include "scene/SceneStoreLayer.h"

namespace {
SceneStoreLayer gLayer;

struct Installer {
    Installer() { InstallStoreLayer(&gLayer); }
} gInstaller;
} // namespace

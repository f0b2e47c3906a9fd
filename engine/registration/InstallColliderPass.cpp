// Gives every store's collision pass the collider types when the engine library loads.
#include "ecs/ColliderPass.h"
#include "world/ColliderTypes.h"

namespace {
ColliderTypes gTypes;

struct Installer {
    Installer() { InstallColliderPass(&gTypes); }
} gInstaller;
} // namespace

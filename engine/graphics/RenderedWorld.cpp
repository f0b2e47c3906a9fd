#include "graphics/RenderedWorld.h"

namespace {
// Constant-initialised: whatever installs the world may run before or after anything else loads.
RenderedWorld* gWorld = nullptr;
} // namespace

RenderedWorld* InstalledRenderedWorld() { return gWorld; }

void InstallRenderedWorld(RenderedWorld* world) { gWorld = world; }

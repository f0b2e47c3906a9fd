#include "ecs/StoreLayer.h"

namespace {
// Constant-initialised: whatever installs the layer may run before or after anything else loads.
StoreLayer* gLayer = nullptr;
} // namespace

StoreLayer* InstalledStoreLayer() { return gLayer; }

void InstallStoreLayer(StoreLayer* layer) { gLayer = layer; }

#include "ecs/LingeringType.h"

namespace {
// Constant-initialised: whatever installs the type may run before or after anything else loads.
LingeringType* gType = nullptr;
} // namespace

LingeringType* InstalledLingeringType() { return gType; }

void InstallLingeringType(LingeringType* type) { gType = type; }

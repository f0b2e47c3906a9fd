#include "ecs/ColliderPass.h"

namespace {
// Constant-initialised: whatever installs the pass may run before or after anything else loads.
ColliderPass* gPass = nullptr;
} // namespace

ColliderPass* InstalledColliderPass() { return gPass; }

void InstallColliderPass(ColliderPass* pass) { gPass = pass; }

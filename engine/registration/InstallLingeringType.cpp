// Lets an entity's particle emitter finish when the entity is set to be destroyed, from the moment
// the engine library loads.
#include "ecs/LingeringType.h"
#include "particles/ParticleLingering.h"

namespace {
ParticleLingering gEmitters;

struct Installer {
    Installer() { InstallLingeringType(&gEmitters); }
} gInstaller;
} // namespace

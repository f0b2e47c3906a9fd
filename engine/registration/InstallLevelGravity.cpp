// Platforming bodies fall by the level module's gravity, in every program that loads the engine.
#include "game/LevelManagerGravity.h"

namespace {

const LevelManagerGravity gLevelManagerGravity;

struct InstallLevelGravity {
    InstallLevelGravity() { LevelGravity::Install(&gLevelManagerGravity); }
} gInstallLevelGravity;

} // namespace

// What a map holds becomes the game's objects, in every program that loads the engine.
#include "game/map/GameMapSpawner.h"

namespace {

GameMapSpawner gGameMapSpawner;

struct InstallMapSpawner {
    InstallMapSpawner() { MapSpawner::Install(&gGameMapSpawner); }
} gInstallMapSpawner;

} // namespace

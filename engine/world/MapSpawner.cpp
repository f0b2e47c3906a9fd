#include "world/MapSpawner.h"

namespace {

MapSpawner* gInstalled = nullptr;

} // namespace

MapSpawner* MapSpawner::Installed() { return gInstalled; }

void MapSpawner::Install(MapSpawner* spawner) { gInstalled = spawner; }

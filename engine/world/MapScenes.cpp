#include "world/MapScenes.h"

namespace {

const MapScenes* gInstalled = nullptr;

} // namespace

const MapScenes* MapScenes::Installed() { return gInstalled; }

void MapScenes::Install(const MapScenes* scenes) { gInstalled = scenes; }

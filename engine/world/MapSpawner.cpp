/*
 * Defines the spawner slot, constant-initialised before any dynamic initialiser runs.
 */
#include "world/MapSpawner.h"

constinit Slot<MapSpawner> MapSpawner::slot{"map spawner"};

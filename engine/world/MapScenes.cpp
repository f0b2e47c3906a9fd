/*
 * Defines the scene slot, constant-initialised before any dynamic initialiser runs.
 */
#include "world/MapScenes.h"

constinit Slot<const MapScenes> MapScenes::slot{"map scenes"};

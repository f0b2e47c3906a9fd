/*
 * Defines the gravity slot, constant-initialised before any dynamic initialiser runs.
 */
#include "world/LevelGravity.h"

constinit Slot<const LevelGravity> LevelGravity::slot{"level gravity"};

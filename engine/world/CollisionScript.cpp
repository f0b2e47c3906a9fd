/*
 * Defines the script side's slot, initialised before any dynamic initialiser runs.
 */
#include "world/CollisionScript.h"

constinit Slot<CollisionScript> CollisionScript::slot{"collision script"};

/*
 * Defines the slot for the installed store layer, constant-initialised before any dynamic
 * initialiser runs.
 */
#include "ecs/StoreLayer.h"

constinit Slot<StoreLayer> StoreLayer::slot{"store layer"};

/*
 * Defines the slot for the installed lingering type, constant-initialised, so ready before any
 * dynamic initialiser runs.
 */
#include "ecs/LingeringType.h"

constinit Slot<LingeringType> LingeringType::slot{"lingering type"};

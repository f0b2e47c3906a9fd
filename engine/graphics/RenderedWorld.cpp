/*
 * Defines the world slot; constinit has it ready before any dynamic initialisation.
 */
#include "graphics/RenderedWorld.h"

constinit Slot<RenderedWorld> RenderedWorld::slot{"rendered world"};

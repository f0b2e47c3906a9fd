/*
 * Defines both hooks as constinit, so they exist before dynamic initialisers run.
 */
#include "scene/SwitchModules.h"

constinit Slot<void(IEngine&)> SwitchModules::endCutscenes{"cut-scene end"};
constinit Slot<void(IEngine&)> SwitchModules::restartCheckpoints{"checkpoint restart"};

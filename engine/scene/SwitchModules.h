#pragma once
#include "core/Slot.h"

class IEngine;

// The game-flow modules a package switch restarts. They stand above the scenes and Wire installs these
// functions; with none installed the switch leaves them alone.
struct SwitchModules {
    // Ends the cut-scene (the cut-scene manager's Shutdown) before the next package's layers are built.
    static Slot<void(IEngine& engine)> endCutscenes;
    // Starts the checkpoints again (the checkpoint manager's Init) after a switch to a package with no
    // main-game layer.
    static Slot<void(IEngine& engine)> restartCheckpoints;
};

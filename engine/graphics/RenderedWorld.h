#pragma once
#include "core/Slot.h"

class Polymap;

// What the graphics modules read, once a frame, of the world and the scenes that stand above them:
// the current map's light polymap and whether the game is paused. Wire installs it; with nothing
// installed there is no polymap and the game is never paused.
class RenderedWorld {
public:
    // The navigation module's polymap; null while there is no navigation module or no polymap.
    virtual Polymap* CurrentPolymap() const = 0;
    // The scene manager's pause state; false while there is no scene manager.
    virtual bool GamePaused() const = 0;

    // The installed world; null when none is.
    static Slot<RenderedWorld> slot;

protected:
    // Installed objects live as long as the program: never destroyed, never deleted through this.
    ~RenderedWorld() = default;
};

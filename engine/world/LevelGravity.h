#pragma once
#include "core/Slot.h"
#include "core/vector2D.h"

// The gravity that platforming bodies fall by. The level's rules stand above the world and Wire
// installs their side; with none installed no level says, and no gravity is applied.
class LevelGravity {
public:
    // The level's gravity and the gentler one a body feels near the top of its jump, in world units
    // per second squared (y up). False (both untouched) when no level is there to say.
    virtual bool Read(vector2D& gravity, vector2D& damped) const = 0;

    // The installed side; null when none is.
    static Slot<const LevelGravity> slot;

protected:
    // Not deleted through this interface: an installed side lives as long as the engine.
    ~LevelGravity() = default;
};

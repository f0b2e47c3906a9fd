#pragma once
#include "core/Slot.h"

class Collider;

// The script system's part in a contact: a script library's collision handler, set on a collider,
// answers for the collider while its entity runs a script. The script system stands above the world
// and Wire installs its side; with none installed no collider runs script code and
// every contact raises the collider's event.
class CollisionScript {
public:
    // Tells `self` of `other` through its handler when it has one and its entity runs a script; false
    // (nothing told) otherwise.
    virtual bool Tell(Collider& self, Collider* other) = 0;

    // The installed side; null when none is.
    static Slot<CollisionScript> slot;

protected:
    // Not deleted through this interface: an installed side lives as long as the engine.
    ~CollisionScript() = default;
};

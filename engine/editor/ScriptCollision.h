#pragma once
#include "world/CollisionScript.h"

// A collider's contacts as the script system hears them: the handler a script library set on the
// collider is called in place of the collider's event while its entity runs a Script.
class ScriptCollision final : public CollisionScript {
public:
    bool Tell(Collider& self, Collider* other) override;
};

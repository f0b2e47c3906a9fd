/*
 * Calls the collider's handler for a contact; false means no handler or no Script, and nothing was
 * called.
 */
#include "editor/ScriptCollision.h"

#include "editor/Script.h"
#include "world/Collider.h"

bool ScriptCollision::Tell(Collider& self, Collider* other) {
    const Collider::HandlerFunction handler = self.Handler();
    if (handler == nullptr || !self.HasComponent<Script>())
        return false;
    handler(&self, other);
    return true;
}

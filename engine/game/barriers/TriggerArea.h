#pragma once
#include "ecs/Component.h"
#include "world/Collider.h"
#include "world/ColliderInteractive.h"

// The trigger area of a level object: its plain Collider, or its ColliderInteractive without one
// (the collider a behaviour's contact handler listens to, as Behaviour::SubscribeEvent picks it).
namespace TriggerArea {

inline Collider* Find(Component& component) {
    if (auto* collider = component.FindComponent<Collider>())
        return collider;
    return component.FindComponent<ColliderInteractive>();
}

} // namespace TriggerArea

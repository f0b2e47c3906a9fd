#pragma once
#include "ecs/ECS.h"

// Another entity's component of the same store, or null; creates no manager, so the collision
// workers may call it.
template <class T>
T* FindOn(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

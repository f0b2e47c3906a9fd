/*
 * Gives the collision pass, which holds colliders as plain components, typed access to them: Types
 * sets the order, Collect and Bounds read out what pairs are sorted and filtered by, and Check and
 * MapCheckOf run the tests. The casts are unchecked, so ids and components must come from collider
 * managers.
 */
#include "world/ColliderTypes.h"

#include "ecs/ComponentManager.h"
#include "ecs/ComponentTypes.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"

// The flag is true for just the two types MapCheckOf has a check for; a new map type needs both.
const std::vector<ColliderPass::Type>& ColliderTypes::Types() const {
    // Numbered on first use, as every type is.
    static const std::vector<Type> types = {{ComponentTypes::IndexOf<ColliderHurt>(), false},
                                            {ComponentTypes::IndexOf<Collider>(), false},
                                            {ComponentTypes::IndexOf<ColliderInteractive>(), false},
                                            {ComponentTypes::IndexOf<ColliderEnvironment>(), true},
                                            {ComponentTypes::IndexOf<ColliderPlatforming>(), true}};
    return types;
}

void ColliderTypes::Collect(IComponentManager& manager, const std::vector<unsigned>& ids,
                            std::vector<Entry>& entries) const {
    entries.clear();
    for (unsigned id : ids) {
        // The result is used without a null check, so each id must still be in the manager.
        auto* collider = static_cast<Collider*>(manager.Get(id));
        entries.push_back({id, static_cast<int>(collider->RidgidbodyType()), collider->IsActive()});
    }
}

// Results go by position, bounds[k] for entries[k], so the array needs room for count boxes.
void ColliderTypes::Bounds(IComponentManager& manager, const Entry* entries, size_t count,
                           BoundingBox* bounds) const {
    for (size_t k = 0; k < count; ++k)
        bounds[k] = static_cast<Collider*>(manager.Get(entries[k].id))->Bounds();
}

void ColliderTypes::Check(Component* self, Component* other) const {
    static_cast<Collider*>(self)->Check(static_cast<Collider*>(other));
}

// Null for the types that are tested pairwise.
ColliderPass::MapCheck ColliderTypes::MapCheckOf(std::uint32_t type) const {
    if (type == ComponentTypes::IndexOf<ColliderPlatforming>())
        return [](Component* collider) { static_cast<ColliderPlatforming*>(collider)->CheckMapCollision(); };
    if (type == ComponentTypes::IndexOf<ColliderEnvironment>())
        return [](Component* collider) { static_cast<ColliderEnvironment*>(collider)->CheckMapCollision(); };
    return nullptr;
}

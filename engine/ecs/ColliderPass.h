#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ecs/BroadPhase.h"

class Component;
class IComponentManager;

// What the store's collision pass knows of the collider types, which stand above the store: which
// types it takes in which order, and what it asks of their components. The program installs it when
// the engine library loads; with nothing installed a store has no collider types, so its collision
// pass does nothing and its Draw skips no manager.
class ColliderPass {
public:
    // A collider type the pass takes: against its own kind pairwise, or each against the tile map.
    struct Type {
        std::uint32_t type;
        bool map;
    };
    // A collider as the pass orders it: its entity, its collision role and its active flag.
    struct Entry {
        unsigned id;
        int kind;
        bool active;
    };
    // The tile-map check of one collider; safe on a worker thread.
    using MapCheck = void (*)(Component* collider);

    // The collider types in the order the pass takes them.
    virtual const std::vector<Type>& Types() const = 0;
    // Replaces `entries` with one entry per id of the manager's colliders, in the ids' order.
    virtual void Collect(IComponentManager& manager, const std::vector<unsigned>& ids,
                         std::vector<Entry>& entries) const = 0;
    // The bounds of `count` colliders of the manager, from entries[0], into bounds[0...].
    virtual void Bounds(IComponentManager& manager, const Entry* entries, size_t count,
                        BoundingBox* bounds) const = 0;
    // Tests one collider against another of its manager and, on an overlap, tells both sides.
    virtual void Check(Component* self, Component* other) const = 0;
    // The tile-map check of the colliders of a map type.
    virtual MapCheck MapCheckOf(std::uint32_t type) const = 0;

protected:
    // Installed objects live as long as the program: never destroyed, never deleted through this.
    ~ColliderPass() = default;
};

// The installed collider types, or null. Installing null leaves a store without colliders.
ColliderPass* InstalledColliderPass();
void InstallColliderPass(ColliderPass* pass);

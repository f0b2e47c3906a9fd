#pragma once
#include "ecs/ColliderPass.h"

// The five collider types as the store's collision pass takes them: hurt, plain and interactive
// colliders pairwise, then environment and platforming colliders against the tile map.
class ColliderTypes final : public ColliderPass {
public:
    const std::vector<Type>& Types() const override;
    void Collect(IComponentManager& manager, const std::vector<unsigned>& ids,
                 std::vector<Entry>& entries) const override;
    void Bounds(IComponentManager& manager, const Entry* entries, size_t count, BoundingBox* bounds) const override;
    void Check(Component* self, Component* other) const override;
    MapCheck MapCheckOf(std::uint32_t type) const override;
};

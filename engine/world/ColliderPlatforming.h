#pragma once
#include <string_view>

#include "world/Collider.h"

// A body that stands on and bumps into the tile map; its map test comes with the tile map.
class ColliderPlatforming : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderPlatforming"; }
    std::string_view Name() const override { return TypeName(); }
    // Runs on the layer's worker threads.
    virtual void CheckMapCollision() {}
};

#pragma once
#include <string_view>

#include "world/MapCollider.h"

// A body's look-ahead circle against the solid cells of the navigation grid. It never meets other
// colliders: once a frame it raises CollisionEvent (with itself) for every solid cell it touches.
class ColliderEnvironment : public MapCollider {
public:
    using MapCollider::MapCollider;

    static std::string_view TypeName() { return "ColliderEnvironment"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ColliderEnvironment(*this); }

private:
    void TestMap() override;
    // True when the circle (or, for a fast body, the midpoint of its step) reaches the cell of
    // half-size `half` around `centre`; the nearest point of the cell becomes the closest point.
    bool TouchesTile(const vector2D& oldTranslation, glm::vec2 centre, glm::vec2 half);
};

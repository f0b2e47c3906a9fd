#pragma once
#include <string_view>

#include "world/Collider.h"
#include "world/NavigationGrid.h"

// A body's look-ahead circle against the solid cells of the navigation grid. It never meets other
// colliders; its map test runs on the layer's worker threads and comes with the tile map.
class ColliderEnvironment : public Collider {
public:
    explicit ColliderEnvironment(unsigned entityId);
    // Copies the collider and the colliding flag; a copy starts with its own cell fields cleared.
    ColliderEnvironment(const ColliderEnvironment& other);
    // Copies the collider and the colliding flag; the target keeps its cell fields.
    ColliderEnvironment& operator=(const ColliderEnvironment& other);

    static std::string_view TypeName() { return "ColliderEnvironment"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ColliderEnvironment(*this); }

    // Refreshes the world centre and the cell under the collider's top-left corner.
    void Update(float dt) override;
    virtual void CheckMapCollision() {}

    vector2D& ClosestPoint() { return mClosestPoint; }
    vector2D& ImplicitPos() { return mImplicitPos; }
    NavNode& TilePosition() { return mTilePosition; }
    bool& isCollidingWithMap() { return mCollidingWithMap; }

private:
    vector2D mClosestPoint;
    vector2D mImplicitPos;
    NavNode mTilePosition;
    bool mCollidingWithMap = false;
};

#pragma once
#include <string_view>

#include "world/Collider.h"
#include "world/NavigationGrid.h"

// What the two tile-map colliders (environment and platforming) add to Collider: the cell under
// the collider, a closest point, and the colliding-with-map flag. Their map tests run on the
// layer's worker threads, one task per moving collider, and never throw out of it.
class MapCollider : public Collider {
public:
    explicit MapCollider(unsigned entityId) : Collider(entityId) {}
    // Copies the collider and the colliding flag; a copy starts with its own cell fields cleared.
    MapCollider(const MapCollider& other) : Collider(other), mCollidingWithMap(other.mCollidingWithMap) {}
    // Copies the collider and the colliding flag; the target keeps its cell fields.
    MapCollider& operator=(const MapCollider& other);

    // Refreshes the world centre and the cell under the collider's top-left corner.
    void Update(float dt) override;
    // Runs the map test. A fault (a missing component, a throwing handler) gives one log line for
    // this collider and ends its test for the frame.
    virtual void CheckMapCollision();

    vector2D& ClosestPoint() { return mClosestPoint; }
    vector2D& ImplicitPos() { return mImplicitPos; }
    NavNode& TilePosition() { return mTilePosition; }
    bool& isCollidingWithMap() { return mCollidingWithMap; }

protected:
    virtual void TestMap() = 0;
    void ReportFault(std::string_view what);

private:
    vector2D mClosestPoint;
    vector2D mImplicitPos;
    NavNode mTilePosition;
    bool mCollidingWithMap = false;
    bool mFaultReported = false;
};

#include "world/ColliderEnvironment.h"

#include "core/QWEngine.h"
#include "world/QWNavigationMesh.h"

ColliderEnvironment::ColliderEnvironment(unsigned entityId) : Collider(entityId) {}

ColliderEnvironment::ColliderEnvironment(const ColliderEnvironment& other)
    : Collider(other), mCollidingWithMap(other.mCollidingWithMap) {}

ColliderEnvironment& ColliderEnvironment::operator=(const ColliderEnvironment& other) {
    Collider::operator=(other);
    mCollidingWithMap = other.mCollidingWithMap;
    return *this;
}

void ColliderEnvironment::Update(float dt) {
    Collider::Update(dt);
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return;
    const NavigationGrid& grid = navigation->Grid();
    const NavNode cell = grid.CellFromPosition(Translation().glm(), Scale().glm());
    if (grid.HasNode(cell)) {
        mTilePosition = grid.GetNode(cell);
    } else {
        mTilePosition.x = -1;
        mTilePosition.y = -1;
    }
}

/*
 * Keeps the collider's cell in step with its position on each Update, and wraps the derived
 * class's TestMap so that no exception leaves a worker task; faults go to ReportFault, which logs
 * only the first.
 */
#include "world/MapCollider.h"

#include <exception>

#include "core/QWEngine.h"
#include "world/MapFault.h"
#include "world/QWNavigationMesh.h"

MapCollider& MapCollider::operator=(const MapCollider& other) {
    Collider::operator=(other);
    mCollidingWithMap = other.mCollidingWithMap;
    return *this;
}

void MapCollider::Update(float dt) {
    Collider::Update(dt);
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return;
    const NavigationGrid& grid = navigation->Grid();
    const NavNode cell = grid.CellFromPosition(Translation().glm(), Scale().glm());
    if (const NavNode* stored = grid.Find(cell.x, cell.y)) {
        mTilePosition.TakeCellOf(*stored);
    } else {
        // No stored cell lies under the collider; only the coordinates are marked, and the other
        // cell fields are not reset here.
        mTilePosition.x = -1;
        mTilePosition.y = -1;
    }
}

void MapCollider::CheckMapCollision() {
    try {
        TestMap();
    } catch (const std::exception& error) {
        ReportFault(error.what());
    } catch (...) {
        ReportFault("the map test failed");
    }
}

void MapCollider::ReportFault(std::string_view what) { ReportMapFaultOnce(mFaultReported, Name(), ID(), what); }

/*
 * Asks the navigation module for a path between two cells, keeps it and draws it as line segments.
 * Update copies the debug switch that Draw tests, so a change shows only after the next Update.
 */
#include "world/Pathfinder.h"

#include "core/QWEngine.h"
#include "graphics/QWGfx.h"
#include "world/QWNavigationMesh.h"

void Pathfinder::Update(float) {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    mDebugDraw = gfx != nullptr && gfx->PathfinderDebugDrawEnabled();
}

void Pathfinder::FindPath() {
    mPath.clear();
    if (auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>())
        navigation->CalculatePath(mPosition, mDestination, mPath);
}

void Pathfinder::Draw() const {
    if (!mDebugDraw)
        return;
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (gfx == nullptr || navigation == nullptr)
        return;
    const NavigationGrid& grid = navigation->Grid();
    // Each segment joins two successive path cells. Writing i + 1 on the left keeps an empty path
    // from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < mPath.size(); ++i) {
        const glm::vec2 from = grid.CellCentre(mPath[i]);
        const glm::vec2 to = grid.CellCentre(mPath[i + 1]);
        if (from == to)
            continue;
        glm::vec4 end(to, 0.0f, 1.0f);
        gfx->AddLineRenderCall(glm::vec4(from, 0.0f, 1.0f), end, glm::vec4(1.0f, 1.0f, 0.0f, 0.5f), 6.9f, false);
    }
}

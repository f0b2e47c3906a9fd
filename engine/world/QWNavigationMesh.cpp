#include "world/QWNavigationMesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "graphics/QWGfx.h"
#include "world/Tileset.h"

namespace {

// Rays stop this far along at the latest.
constexpr double kRayReach = 500000.0;
// Each step advances one of the two crossings by at least one unit, so the reach is met in about
// twice as many steps; the cap also ends a walk whose crossings are not numbers.
constexpr int kMaxRaySteps = 2 * static_cast<int>(kRayReach) + 16;
constexpr float kRayCell = 64.0f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

void QWNavigationMesh::Init() {
    mGrid.Build(mMapData, mMapWidth, mTileset);
    mGrid.SetMapSize(static_cast<float>(mMapWidth), static_cast<float>(mMapHeight));
    if (mTileset != nullptr) {
        const float size = static_cast<float>(mTileset->GetTileHeight());
        mGrid.SetCellSize(size, size);
        mInit = true;
    }
    mInfluenceRadius = 20;
    mDebugDraw = 0;
    mFlowfieldFlag = false;
    CalculateProbablePosition();
    CalculateIntegrationField();
    ResetInfluenceData();
}

void QWNavigationMesh::Update() {}

void QWNavigationMesh::Shutdown() {
    ResetInfluenceData();
    mGrid.ResetFlowField();
    mFlowTarget = NavNode(-1, -1);
}

void QWNavigationMesh::Unload() {
    delete mPolymap;
    mPolymap = nullptr;
}

void QWNavigationMesh::Draw() {
    if (mDebugDraw == 0)
        return;
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    const glm::vec2 cellSize(mGrid.CellWidth(), mGrid.CellHeight());
    for (const auto& [key, cell] : mGrid.Cells()) {
        if (mDebugDraw == 1 && cell.flowDirection != glm::vec2(0.0f)) {
            const glm::vec2 centre = mGrid.CellCentre(cell);
            const glm::vec2 tip = centre + 64.0f * cell.flowDirection;
            glm::vec4 end(tip, 0.0f, 1.0f);
            gfx->AddLineRenderCall(glm::vec4(centre, 0.0f, 1.0f), end, glm::vec4(1.0f, 0.1f, 0.1f, 0.7f), 6.9f, true);
        } else if (mDebugDraw == 2 && cell.influence > 0.0f) {
            DrawDebugTile(cell, cellSize, glm::vec4(1.0f, 0.1f, 0.1f, cell.influence));
        } else if (mDebugDraw == 3) {
            const float alpha = static_cast<float>(cell.integratedCost) * 0.039215688f;
            DrawDebugTile(cell, cellSize, glm::vec4(1.0f, 0.1f, 0.1f, alpha));
        }
    }
}

void QWNavigationMesh::CalculatePath(const NavNode& start, const NavNode& goal, std::vector<NavNode>& path) {
    mGrid.FindPath(start, goal, path);
}

glm::vec2 QWNavigationMesh::CastRay(glm::vec2 origin, glm::vec2 target, bool) {
    mRay.origin = origin;
    mRay.hit = origin;
    const glm::vec2 delta = target - origin;
    if (!Finite(origin) || !Finite(delta) || delta == glm::vec2(0.0f))
        return origin;
    const glm::vec2 dir = glm::normalize(delta);
    const double u = std::sqrt(1.0 + static_cast<double>(dir.y / dir.x) * (dir.y / dir.x));
    const double t = std::sqrt(1.0 + static_cast<double>(dir.x / dir.y) * (dir.x / dir.y));

    // Walks the unit squares the ray passes through: a and c are the distances along the ray to the
    // next vertical and horizontal unit line, (m, o) the square entered at `reached`.
    double m = std::floor(static_cast<double>(origin.x));
    double o = std::floor(static_cast<double>(origin.y));
    const int stepX = dir.x >= 0.0f ? 1 : -1;
    const int stepY = dir.y >= 0.0f ? 1 : -1;
    double a = dir.x >= 0.0f ? (m + 1.0 - origin.x) * u : (origin.x - m) * u;
    double c = dir.y >= 0.0f ? (o + 1.0 - origin.y) * t : (origin.y - o) * t;

    double reached = 0.0;
    for (int steps = 0; reached < kRayReach && steps < kMaxRaySteps; ++steps) {
        if (a >= c) {
            reached = c;
            o += stepY;
            c += t;
        } else {
            reached = a;
            m += stepX;
            a += u;
        }
        const glm::vec2 square(static_cast<float>(m + 0.5), static_cast<float>(o + 0.5));
        const NavNode cell = mGrid.CellFromPosition(square, glm::vec2(kRayCell));
        const NavNode* stored = mGrid.Find(cell.x, cell.y);
        if (stored != nullptr && stored->obstacle)
            break;
    }
    if (!std::isfinite(reached))
        return origin;
    mRay.hit = origin + dir * static_cast<float>(reached);
    return mRay.hit;
}

void QWNavigationMesh::UpdateInfluenceData(NavNode& centre, int radius) {
    for (int i = 0; i < 2 * radius; ++i) {
        for (int j = 0; j < 2 * radius; ++j) {
            const NavNode position(centre.x - radius + i, centre.y - radius + j);
            NavNode* cell = mGrid.Find(position.x, position.y);
            if (cell != nullptr && mGrid.LineOfSight(centre, position))
                cell->influence = 0.0f;
        }
    }
    centre.influence = 0.0f;
}

void QWNavigationMesh::ResetInfluenceData() {
    for (auto& [key, cell] : mGrid.Cells())
        if (cell.influence != 0.0f)
            cell.influence = 0.0f;
}

NavNode QWNavigationMesh::CalculateProbablePosition() {
    return mInfluenceGrid.CalculateProbablePosition(mGrid, mInfluenceCentre, mInfluenceRadius);
}

void QWNavigationMesh::CalculateIntegrationField() { mFlowTarget.CalculateIntegrationField(mFlowDestination, mGrid); }

void QWNavigationMesh::DrawDebugTile(const NavNode& cell, glm::vec2 size, glm::vec4 colour) {
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    const glm::vec2 centre = mGrid.CellCentre(cell);
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f));
    transform = glm::scale(transform, glm::vec3(size, 1.0f));
    gfx->AddDebugRenderCall(transform, ColliderType::Square, colour);
}

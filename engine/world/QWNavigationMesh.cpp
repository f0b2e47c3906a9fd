/*
 * Feeds the navigation grid from stored tile ids and answers path, ray and influence queries on
 * it. Init builds the cells from the map data, map size and tileset, so these must be set before
 * it runs. CastRay checks its input and leaves the search to RayReach, which steps from cell
 * border to cell border and asks ObstacleAt about the cells it enters. The influence values sit in
 * the grid's own cells, where the update and reset methods write them and Draw reads them.
 */
#include "world/QWNavigationMesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "graphics/QWGfx.h"
#include "world/Tileset.h"

namespace {

// Rays stop this far along at the latest.
constexpr double kRayReach = 500000.0;
// A walk ends where it leaves the stored cells; the cap also ends one whose crossings are not numbers.
constexpr int kMaxRaySteps = 2 * static_cast<int>(kRayReach) + 16;
// RayReach uses this for its half-cell shift and for looking up the start square, while its step
// lengths come from the grid's own cell size.
constexpr float kRayCell = 64.0f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

void QWNavigationMesh::Init() {
    mGrid.Build(mMapData, mMapWidth, mTileset);
    mGrid.SetMapSize(static_cast<float>(mMapWidth), static_cast<float>(mMapHeight));
    if (mTileset != nullptr) {
        // The tile height serves for both sides, so the cells are square whatever the tile width.
        // mInit is set only here, and Sight computes nothing until it is true.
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
    // With the pointer null a second call deletes nothing, and GetPolymap tells its callers there
    // is none.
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
        // A zero direction would give an arrow without length.
        if (mDebugDraw == 1 && cell.flowDirection != glm::vec2(0.0f)) {
            const glm::vec2 centre = mGrid.CellCentre(cell);
            const glm::vec2 tip = centre + 64.0f * cell.flowDirection;
            glm::vec4 end(tip, 0.0f, 1.0f);
            gfx->AddLineRenderCall(glm::vec4(centre, 0.0f, 1.0f), end, glm::vec4(1.0f, 0.1f, 0.1f, 0.7f), 6.9f, true);
        } else if (mDebugDraw == 2 && cell.influence > 0.0f) {
            DrawDebugTile(cell, cellSize, glm::vec4(1.0f, 0.1f, 0.1f, cell.influence));
        } else if (mDebugDraw == 3) {
            // A cost of 10 gives an alpha of about 0.39; from a cost of 26 the value passes 1.
            const float alpha = static_cast<float>(cell.integratedCost) * 0.039215688f;
            DrawDebugTile(cell, cellSize, glm::vec4(1.0f, 0.1f, 0.1f, alpha));
        }
    }
}

void QWNavigationMesh::CalculatePath(const NavNode& start, const NavNode& goal, std::vector<NavNode>& path) {
    mGrid.FindPath(start, goal, path);
}

glm::vec2 QWNavigationMesh::CastRay(glm::vec2 origin, glm::vec2 target, bool) {
    // Written before the checks, so after an early return LastRay shows a hit equal to the origin
    // and not the ray before. The target gives only the direction: the ray runs on past it.
    mRay.origin = origin;
    mRay.hit = origin;
    const glm::vec2 delta = target - origin;
    // Two finite points can still lie so far apart that their difference overflows, so the
    // difference is tested as well. A zero one has no direction to normalize.
    if (!Finite(origin) || !Finite(delta) || delta == glm::vec2(0.0f))
        return origin;
    const glm::vec2 dir = glm::normalize(delta);
    const double reached = RayReach(origin, dir);
    // The squared length of a huge delta can overflow inside normalize and leave a zero direction,
    // for which the start square test may give an infinite distance.
    if (!std::isfinite(reached))
        return origin;
    mRay.hit = origin + dir * static_cast<float>(reached);
    return mRay.hit;
}

bool QWNavigationMesh::ObstacleAt(int x, int y) const {
    // A cell the grid does not store counts as open, so rays pass over gaps.
    const NavNode* stored = mGrid.Find(x, y);
    return stored != nullptr && stored->obstacle;
}

double QWNavigationMesh::RayReach(glm::vec2 origin, glm::vec2 dir) const {
    const double cellWidth = mGrid.CellWidth();
    const double cellHeight = mGrid.CellHeight();
    const glm::ivec2 low = mGrid.LowestCell();
    const glm::ivec2 high = mGrid.HighestCell();
    // A zero cell size would be divided by below, and a range whose high end lies under its low
    // end holds no cell to hit.
    if (cellWidth == 0.0 || cellHeight == 0.0 || high.x < low.x || high.y < low.y)
        return kRayReach;

    // A ray that starts inside a wall stops where it leaves its first unit square.
    {
        // toX and toY are the distances along the ray to the edges of the 1 x 1 square around the
        // origin. From (10.25, 20.5) along +x, toX is 0.75 and toY infinite, so the point tested
        // is (11.5, 20.5), the middle of the square across that edge.
        const double m = std::floor(static_cast<double>(origin.x));
        const double o = std::floor(static_cast<double>(origin.y));
        const double toX =
            dir.x == 0.0f ? INFINITY : (dir.x > 0.0f ? m + 1.0 - origin.x : origin.x - m) / std::fabs(dir.x);
        const double toY =
            dir.y == 0.0f ? INFINITY : (dir.y > 0.0f ? o + 1.0 - origin.y : origin.y - o) / std::fabs(dir.y);
        const glm::vec2 square = toX >= toY ? glm::vec2(m + 0.5, o + (dir.y >= 0.0f ? 1.5 : -0.5))
                                            : glm::vec2(m + (dir.x >= 0.0f ? 1.5 : -0.5), o + 0.5);
        const NavNode cell = mGrid.CellFromPosition(square, glm::vec2(kRayCell));
        if (ObstacleAt(cell.x, cell.y))
            return std::min(toX, toY);
    }

    // Walks the cells the ray crosses, in cell units: (gx, gy) grows with x and with -y. Cell k of
    // that lattice is the grid cell k, and k + 1 below zero (the grid rounds towards zero).
    const double gx = (origin.x + cellWidth * mGrid.MapWidth() / 2.0 - kRayCell / 2.0) / cellWidth;
    // With 10 rows of 64 units and an origin.y of 0 this is (320 - 32) / 64 = 4.5, the middle of
    // lattice row 4.
    const double gy = (-origin.y + cellHeight * mGrid.MapHeight() / 2.0 - kRayCell / 2.0) / cellHeight;
    const double vx = dir.x / cellWidth;
    const double vy = -dir.y / cellHeight;
    // Converting a double that is no number or out of range to an integer is undefined, so such
    // positions leave before the casts.
    if (!std::isfinite(gx) || !std::isfinite(gy) || std::fabs(gx) > 1e9 || std::fabs(gy) > 1e9)
        return kRayReach;
    long long kx = static_cast<long long>(std::floor(gx));
    long long ky = static_cast<long long>(std::floor(gy));
    const int stepX = vx >= 0.0 ? 1 : -1;
    const int stepY = vy >= 0.0 ? 1 : -1;
    // The distance between two borders on one axis, and nextX the distance to the first of them.
    // With 64 wide cells and dir.x 0.5, deltaX is 128; from gx 4.25 nextX is 0.75 * 128 = 96. An
    // axis the ray does not move along gets infinity and so is not chosen while the other is
    // finite.
    const double deltaX = vx == 0.0 ? INFINITY : 1.0 / std::fabs(vx);
    const double deltaY = vy == 0.0 ? INFINITY : 1.0 / std::fabs(vy);
    double nextX = vx == 0.0 ? INFINITY : (vx > 0.0 ? kx + 1.0 - gx : gx - kx) * deltaX;
    double nextY = vy == 0.0 ? INFINITY : (vy > 0.0 ? ky + 1.0 - gy : gy - ky) * deltaY;
    // Lattice cells -1 and 0 both give grid cell 0, and -2 gives -1.
    auto gridIndex = [](long long k) { return k < 0 ? k + 1 : k; };
    for (int steps = 0; steps < kMaxRaySteps; ++steps) {
        double reached;
        // On a tie the y step goes first and the x step follows at the same distance, so a ray
        // through a corner also tests the cell beside it in y.
        if (nextX >= nextY) {
            reached = nextY;
            ky += stepY;
            nextY += deltaY;
        } else {
            reached = nextX;
            kx += stepX;
            nextX += deltaX;
        }
        // Negated so that a distance that is not a number ends the walk too.
        if (!(reached < kRayReach))
            break;
        const long long cx = gridIndex(kx);
        const long long cy = gridIndex(ky);
        // Past the last stored cell and moving away from it: nothing more to hit.
        if ((cx > high.x && stepX > 0) || (cx < low.x && stepX < 0) || (cy > high.y && stepY > 0) ||
            (cy < low.y && stepY < 0))
            break;
        if (cx >= low.x && cx <= high.x && cy >= low.y && cy <= high.y &&
            ObstacleAt(static_cast<int>(cx), static_cast<int>(cy)))
            return reached;
    }
    return kRayReach;
}

void QWNavigationMesh::UpdateInfluenceData(NavNode& centre, int radius) {
    // The far edge is left out: radius 2 around x 10 covers 8 to 11.
    for (int i = 0; i < 2 * radius; ++i) {
        for (int j = 0; j < 2 * radius; ++j) {
            const NavNode position(centre.x - radius + i, centre.y - radius + j);
            NavNode* cell = mGrid.Find(position.x, position.y);
            if (cell != nullptr && mGrid.LineOfSight(centre, position))
                cell->influence = 0.0f;
        }
    }
    // The caller's node need not be the one stored in the grid, so it is cleared on its own.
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
    // The scale is multiplied in last and so acts first, about the square's own centre; the other
    // way round it would stretch the position too.
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(centre, 0.0f));
    transform = glm::scale(transform, glm::vec3(size, 1.0f));
    gfx->AddDebugRenderCall(transform, ColliderType::Square, colour);
}

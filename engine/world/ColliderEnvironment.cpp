#include "world/ColliderEnvironment.h"

#include <algorithm>
#include <cmath>

#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

namespace {

// A body whose centre moved further than this in its last step is tested at the step's midpoint first.
constexpr float kFastStep = 80.0f;

glm::vec2 NearestOnCell(glm::vec2 point, glm::vec2 centre, glm::vec2 half) {
    return {std::min(std::max(centre.x - half.x, point.x), centre.x + half.x),
            std::min(std::max(centre.y - half.y, point.y), centre.y + half.y)};
}

float DistanceSquared(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// A ledge is no surface to this body: it stands on a ledge with its feet, which the platforming
// collider keeps, and passes through one everywhere else.
bool Solid(const NavNode* cell, bool player) {
    return cell != nullptr && !cell->oneWay && (cell->obstacle || (player && cell->collisionIgnore));
}

bool Solid(const NavigationGrid& grid, int x, int y, bool player) { return Solid(grid.Find(x, y), player); }

// The nearest point of the cell to `point` lies on a side the cell shares with another solid cell:
// that is no surface, the neighbour meets the body there. (A body under a row of ledge cells would
// otherwise catch on the corners of their seams.) Rows count down.
bool ThroughSeam(const NavigationGrid& grid, const NavNode& cell, glm::vec2 point, glm::vec2 nearest, bool player) {
    if (point.x < nearest.x && Solid(grid, cell.x - 1, cell.y, player))
        return true;
    if (point.x > nearest.x && Solid(grid, cell.x + 1, cell.y, player))
        return true;
    if (point.y > nearest.y && Solid(grid, cell.x, cell.y - 1, player))
        return true;
    return point.y < nearest.y && Solid(grid, cell.x, cell.y + 1, player);
}

} // namespace

void ColliderEnvironment::TestMap() {
    ECS* ecs = ParentECS();
    if (ecs == nullptr || ecs->EntityIsDestroyed(ID()))
        return;
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || navigation->TileSet() == nullptr)
        return;
    Physics* physics = FindComponent<Physics>();
    Tag* tag = FindComponent<Tag>();
    if (physics == nullptr || tag == nullptr) {
        ReportFault("needs a Physics and a Tag; its map test is skipped");
        return;
    }
    const NavigationGrid& grid = navigation->Grid();
    // Each solid cell is a tile of the tileset.
    const glm::vec2 half(static_cast<float>(navigation->TileSet()->GetTileWidth()) / 2.0f,
                         static_cast<float>(navigation->TileSet()->GetTileHeight()) / 2.0f);

    // Look ahead two radii along the motion; a body at rest probes around its own corner.
    const glm::vec2 velocity = physics->Velocity().glm();
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    const glm::vec2 direction = speed > 0.0f ? velocity / speed : glm::vec2(0.0f);
    const glm::vec2 probe = Translation().glm() + 2.0f * Scale().x * direction;
    const NavNode around = grid.CellFromPosition(probe, Scale().glm());
    const bool player = tag->ETag() == "Player";

    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            // A position without a cell has no flags: it never counts.
            const NavNode* cell = grid.Find(around.x + i, around.y + j);
            if (!Solid(cell, player))
                continue;
            if (TouchesTile(physics->OldTranslation(), grid, *cell, half, player)) {
                isCollidingWithMap() = true;
                CollisionEvent().Invoke(this);
            }
        }
    }
}

bool ColliderEnvironment::TouchesTile(const vector2D& oldTranslation, const NavigationGrid& grid, const NavNode& cell,
                                      glm::vec2 half, bool player) {
    const glm::vec2 centre = grid.CellCentre(cell);
    const glm::vec2 position = Translation().glm();
    const glm::vec2 old = oldTranslation.glm();
    const float radius = Scale().x;
    if (std::fabs(position.x - old.x) > kFastStep || std::fabs(position.y - old.y) > kFastStep) {
        const glm::vec2 midpoint = (old + position) / 2.0f;
        const glm::vec2 nearest = NearestOnCell(midpoint, centre, half);
        if (DistanceSquared(midpoint, nearest) < radius * radius &&
            !ThroughSeam(grid, cell, midpoint, nearest, player)) {
            ClosestPoint() = vector2D(nearest.x, nearest.y);
            return true;
        }
    }
    const glm::vec2 nearest = NearestOnCell(position, centre, half);
    if (DistanceSquared(position, nearest) < radius * radius && !ThroughSeam(grid, cell, position, nearest, player)) {
        ClosestPoint() = vector2D(nearest.x, nearest.y);
        return true;
    }
    return false;
}

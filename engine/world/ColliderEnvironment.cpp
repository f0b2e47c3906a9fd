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
            if (cell == nullptr || !(cell->obstacle || (player && cell->collisionIgnore)))
                continue;
            if (TouchesTile(physics->OldTranslation(), grid.CellCentre(*cell), half)) {
                isCollidingWithMap() = true;
                CollisionEvent().Invoke(this);
            }
        }
    }
}

bool ColliderEnvironment::TouchesTile(const vector2D& oldTranslation, glm::vec2 centre, glm::vec2 half) {
    const glm::vec2 position = Translation().glm();
    const glm::vec2 old = oldTranslation.glm();
    const float radius = Scale().x;
    if (std::fabs(position.x - old.x) > kFastStep || std::fabs(position.y - old.y) > kFastStep) {
        const glm::vec2 midpoint = (old + position) / 2.0f;
        const glm::vec2 nearest = NearestOnCell(midpoint, centre, half);
        if (DistanceSquared(midpoint, nearest) < radius * radius) {
            ClosestPoint() = vector2D(nearest.x, nearest.y);
            return true;
        }
    }
    const glm::vec2 nearest = NearestOnCell(position, centre, half);
    if (DistanceSquared(position, nearest) < radius * radius) {
        ClosestPoint() = vector2D(nearest.x, nearest.y);
        return true;
    }
    return false;
}

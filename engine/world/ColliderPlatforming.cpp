#include "world/ColliderPlatforming.h"

#include <algorithm>
#include <cmath>

#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "world/LevelGravity.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"

namespace {

// Share of the gap to the level's gravity that a body's external acceleration closes per step.
constexpr float kGravityBlend = 0.8f;
// Below this vertical speed a body in the air is near the top of its jump and falls more gently.
constexpr float kSlowSpeed = 100.0f;

bool Finite(const vector2D& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The grid of the map test running on this thread, for the classification of its overlaps.
thread_local const NavigationGrid* tTestedGrid = nullptr;

float DepthIn(const NavigationGrid& grid, glm::vec2 tileSize, glm::vec2 centre, glm::vec2 scale) {
    const glm::vec2 cell(grid.CellWidth() > 0.0f ? grid.CellWidth() : tileSize.x,
                         grid.CellHeight() > 0.0f ? grid.CellHeight() : tileSize.y);
    if (!(cell.x > 0.0f) || !(cell.y > 0.0f) || !Finite(vector2D(centre.x, centre.y)) ||
        !Finite(vector2D(scale.x, scale.y)))
        return 0.0f;
    // The cell whose centre is nearest to the body's, and as many around it as the body can reach.
    const glm::vec2 origin = grid.CellCentre(NavNode(0, 0));
    const float column = std::round((centre.x - origin.x) / cell.x);
    const float row = std::round((origin.y - centre.y) / cell.y);
    const float reachX = std::ceil((scale.x + tileSize.x) / 2.0f / cell.x);
    const float reachY = std::ceil((scale.y + tileSize.y) / 2.0f / cell.y);
    if (std::fabs(column) > 1.0e6f || std::fabs(row) > 1.0e6f || reachX > 8.0f || reachY > 8.0f)
        return 0.0f;
    float deepest = 0.0f;
    for (int x = static_cast<int>(column - reachX); x <= static_cast<int>(column + reachX); ++x) {
        for (int y = static_cast<int>(row - reachY); y <= static_cast<int>(row + reachY); ++y) {
            const NavNode* solid = grid.Find(x, y);
            if (solid == nullptr || !solid->obstacle || solid->deadly || solid->oneWay)
                continue;
            const glm::vec2 d = glm::abs(centre - grid.CellCentre(*solid));
            const float overlapX = (tileSize.x + scale.x) / 2.0f - d.x;
            const float overlapY = (tileSize.y + scale.y) / 2.0f - d.y;
            deepest = std::max(deepest, std::min(overlapX, overlapY));
        }
    }
    return deepest;
}

} // namespace

void ColliderPlatforming::Update(float dt) {
    MapCollider::Update(dt);
    GetCollisionRecord().vertical = 0;
    GetCollisionRecord().horizontal = 0;
}

void ColliderPlatforming::TestMap() {
    ECS* ecs = ParentECS();
    if (ecs == nullptr || ecs->EntityIsDestroyed(ID()))
        return;
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || navigation->TileSet() == nullptr)
        return;
    Physics* physics = FindComponent<Physics>();
    Tag* tag = FindComponent<Tag>();
    Transform* transform = FindComponent<Transform>();
    if (physics == nullptr || tag == nullptr || transform == nullptr) {
        ReportFault("needs a Physics, a Tag and a Transform; its map test is skipped");
        return;
    }
    if (!Finite(Translation()) || !Finite(Scale())) {
        ReportFault("has a position or size that is not a number; skipped");
        return;
    }
    const NavigationGrid& grid = navigation->Grid();
    const glm::vec2 tileSize(static_cast<float>(navigation->TileSet()->GetTileWidth()),
                             static_cast<float>(navigation->TileSet()->GetTileHeight()));
    const bool player = tag->HasTag("Player");
    CollisionRecord& record = GetCollisionRecord();

    tTestedGrid = &grid;
    // Where the body's bottom stood before this step's move: a ledge holds it only when it comes
    // down onto the ledge's top from there.
    mOldBottom = physics->OldTranslation().y + Offset().y - Scale().y / 2.0f;
    mFalling = !(physics->Velocity().y > 0.0f);
    BlendGravity(*physics);
    GatherCandidates(grid);
    record.contacts.clear();
    // Each overlapping cell records at most one contact: room for all of them from the first test on.
    record.contacts.reserve(kMaxCandidates);

    // The overlapping solid cells, nearest first; of two at the same distance the first is kept.
    mOverlapCount = 0;
    for (int i = 0; i < mCandidateCount; ++i) {
        const NavNode* cell = grid.Find(mCandidates[i].x, mCandidates[i].y);
        if (cell == nullptr || !cell->obstacle || !Meets(*cell, grid, tileSize) ||
            !OverlapsCell(Translation().glm(), *cell, grid.CellCentre(*cell), tileSize, player))
            continue;
        const float key = std::sqrt(record.offset.x * record.offset.x + record.offset.y * record.offset.y);
        Overlap* end = mOverlaps + mOverlapCount;
        Overlap* at = std::lower_bound(mOverlaps, end, key, [](const Overlap& o, float k) { return o.key < k; });
        if (at != end && at->key == key)
            continue;
        std::move_backward(at, end, end + 1);
        *at = Overlap{key, cell};
        ++mOverlapCount;
    }

    // Each cell is tested again from where the handler of the previous one left the body.
    for (int i = 0; i < mOverlapCount; ++i) {
        const NavNode& cell = *mOverlaps[i].cell;
        if (!cell.obstacle || !Meets(cell, grid, tileSize) ||
            !OverlapsCell(Translation().glm(), cell, grid.CellCentre(cell), tileSize, player))
            continue;
        // The cell's place and tile, not its neighbour list: nothing of a contact reads it, and copying
        // it reads the grid's lists all over the map.
        record.tile.TakeCellOf(cell);
        GetCollisionType();
        CollisionEvent().Invoke(this);
        Translation() = transform->Translation() + Offset();
        isCollidingWithMap() = true;
    }

    if (record.vertical == kFloor && physics->Velocity().y == 0.0f)
        physics->GetVerticalDispalcement() = Physics::Grounded;
}

bool ColliderPlatforming::Meets(const NavNode& cell, const NavigationGrid& grid, glm::vec2 tileSize) const {
    if (!cell.oneWay)
        return true;
    const float top = grid.CellCentre(cell).y + tileSize.y / 2.0f;
    return mFalling && mOldBottom >= top - kClearDepth;
}

float ColliderPlatforming::DepthInSolid(glm::vec2 centre, glm::vec2 scale) {
    QWNavigationMesh* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || navigation->TileSet() == nullptr)
        return 0.0f;
    const glm::vec2 tileSize(static_cast<float>(navigation->TileSet()->GetTileWidth()),
                             static_cast<float>(navigation->TileSet()->GetTileHeight()));
    return DepthIn(navigation->Grid(), tileSize, centre, scale);
}

void ColliderPlatforming::BlendGravity(Physics& physics) {
    if (!physics.HasGravity() || GetCollisionRecord().vertical != 0)
        return;
    const LevelGravity* level = LevelGravity::slot.Get();
    vector2D gravity;
    vector2D damped;
    if (level == nullptr || !level->Read(gravity, damped)) {
        ReportFault("no level module: gravity is not applied");
        return;
    }
    const float vy = physics.Velocity().y;
    Physics::VerticalDisplacement& state = physics.GetVerticalDispalcement();
    if (vy > 0.0f)
        state = Physics::Rising;
    else if (vy < 0.0f)
        state = Physics::Falling;
    if ((vy < 0.0f || state != Physics::Grounded) && std::fabs(vy) < kSlowSpeed && state != Physics::Unset) {
        state = Physics::Slow;
        gravity = damped;
    }
    vector2D& external = physics.ExternalAcceleration();
    external += (gravity - external) * kGravityBlend;
}

void ColliderPlatforming::GatherCandidates(const NavigationGrid& grid) {
    const glm::vec2 c = Translation().glm();
    const glm::vec2 half = Scale().glm() / 2.0f;
    const glm::vec2 probes[5] = {{c.x - half.x, c.y - half.y},
                                 {c.x - half.x, c.y + half.y},
                                 {c.x + half.x, c.y - half.y},
                                 {c.x + half.x, c.y + half.y},
                                 c};
    mCandidateCount = 0;
    glm::ivec2 around[9];
    for (const glm::vec2& probe : probes) {
        grid.NeighbourPositions(grid.CellFromPosition(probe, glm::vec2(kProbeCell)), around);
        for (const glm::ivec2& position : around)
            mCandidates[mCandidateCount++] = position;
    }
    glm::ivec2* end = mCandidates + mCandidateCount;
    std::sort(mCandidates, end, [](glm::ivec2 a, glm::ivec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    mCandidateCount = static_cast<int>(std::unique(mCandidates, end) - mCandidates);
}

bool ColliderPlatforming::OverlapsCell(glm::vec2 centre, const NavNode& cell, glm::vec2 cellCentre, glm::vec2 tileSize,
                                       bool player) {
    const glm::vec2 d = centre - cellCentre;
    const glm::vec2 scale = Scale().glm();
    float px;
    float py;
    if (player && cell.deadly) {
        // The player meets a deadly cell sideways only once it is well inside it.
        px = std::fabs(d.x) - (tileSize.x / 2.0f + scale.x / 12.0f);
        py = std::fabs(d.y) - (tileSize.y / 2.0f + scale.y / 2.0f);
    } else {
        px = std::fabs(d.x) - (tileSize.x + scale.x) / 2.0f;
        py = std::fabs(d.y) - (tileSize.y + scale.y) / 2.0f;
    }
    if (!(px < 0.0f) || !(py < 0.0f))
        return false;
    CollisionRecord& record = GetCollisionRecord();
    record.offset = vector2D(d.x, d.y);
    record.penetration = vector2D(px, py);
    record.absPenetration = vector2D(std::fabs(px), std::fabs(py));
    record.tileType = cell.tileType;
    return true;
}

void ColliderPlatforming::GetCollisionType() {
    CollisionRecord& record = GetCollisionRecord();
    const vector2D d = record.offset;
    const float overlapX = std::fabs(record.penetration.x);
    const float overlapY = std::fabs(record.penetration.y);
    const int floorOrCeiling = d.y > 0.0f ? kFloor : kCeiling;
    const int side = d.x > 0.0f ? kWallLeft : kWallRight;
    // A body on top of a cell whose neighbour on the body's side is solid too stands on a seam of
    // the floor, not at a wall: it only ever meets that cell as floor.
    const NavNode* inward = tTestedGrid != nullptr
                                ? tTestedGrid->Find(record.tile.x + (side == kWallLeft ? 1 : -1), record.tile.y)
                                : nullptr;
    const bool seam = d.y > 0.0f && inward != nullptr && inward->obstacle;
    // A ledge is only ever met as the floor it is to a body coming down onto it.
    if (record.tile.oneWay) {
        record.vertical = kFloor;
        record.horizontal = 0;
        record.contacts.push_back(record.vertical);
        return;
    }
    const bool vertical = overlapY < overlapX || (seam && overlapY > overlapX);
    const bool horizontal = overlapY > overlapX && !seam;
    record.vertical = 0;
    record.horizontal = 0;
    // Which sides each tile type can report; the others give no code on that axis.
    bool floorAllowed = true;
    bool leftAllowed = true;
    bool rightAllowed = true;
    switch (record.tileType) {
    case 1:
        record.vertical = floorOrCeiling;
        record.contacts.push_back(record.vertical);
        return;
    case 2:
        if (seam)
            return;
        record.horizontal = side;
        record.contacts.push_back(record.horizontal);
        return;
    case 3:
        break;
    case 4:
        leftAllowed = false;
        break;
    case 5:
        floorAllowed = false;
        leftAllowed = false;
        break;
    case 6:
        rightAllowed = false;
        break;
    case 7:
        floorAllowed = false;
        rightAllowed = false;
        break;
    default:
        return;
    }
    if (vertical && (floorOrCeiling == kCeiling || floorAllowed)) {
        record.vertical = floorOrCeiling;
        record.contacts.push_back(record.vertical);
    } else if (horizontal && ((side == kWallLeft && leftAllowed) || (side == kWallRight && rightAllowed))) {
        record.horizontal = side;
        record.contacts.push_back(record.horizontal);
    }
}

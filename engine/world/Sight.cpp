/*
 * Works out which navigation cells an entity sees and keeps copies of the open ones. Update takes
 * the heading from the velocity, then CalculateFoV marks the entity's own cell and casts through
 * eight octants, where CastLight calls itself with a narrower slope range at an obstacle. The
 * visible flags and influence values are written into the navigation module's grid, which the
 * Sight components share, while the list of copies belongs to the component and feeds Draw.
 */
#include "world/Sight.h"

#include <cmath>

#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "graphics/QWGfx.h"
#include "world/ColliderEnvironment.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kHalfCone = 30.0f;
constexpr int kMovingRadius = 10;
constexpr int kStandingRadius = 5;

// The octant transforms (xx, xy) and (yx, yy), in the order they are cast.
constexpr int kOctants[8][4] = {{1, 0, 0, 1},   {0, 1, 1, 0},   {0, -1, 1, 0}, {-1, 0, 0, 1},
                                {-1, 0, 0, -1}, {0, -1, -1, 0}, {0, 1, -1, 0}, {1, 0, 0, -1}};

// The angle between two directions in degrees, 0 to 180.
float AngleBetween(float a, float b) {
    // 170 and -170 differ by 340, which comes back as 20, the short way round.
    float difference = std::fmod(std::fabs(a - b), 360.0f);
    return difference > 180.0f ? 360.0f - difference : difference;
}

} // namespace

Sight::Sight(const Sight& other)
    : Component(other), mUpdate(other.mUpdate), mRefresh(other.mRefresh), mDebugDraw(other.mDebugDraw),
      mActive(other.mActive) {}

Sight& Sight::operator=(const Sight& other) {
    mUpdate = other.mUpdate;
    mRefresh = other.mRefresh;
    mDebugDraw = other.mDebugDraw;
    mActive = other.mActive;
    return *this;
}

// On a fresh component this computes nothing, as mActive is false until the first Update.
void Sight::Init() { CalculateFoV(); }

void Sight::Update(float) {
    mActive = true;
    // Also sets mStationary, which CalculateFoV reads for radius and cone, so it has to run first.
    mOrientation = Orientation();
    if (mUpdate) {
        CalculateFoV();
        mRefresh = 1.0f;
    } else {
        mSeenCount = 0;
    }
    auto* gfx = QWEngine::Instance().Get<QWGfx>();
    mDebugDraw = gfx != nullptr && gfx->SightDebugDrawEnabled();
}

void Sight::Draw() const {
    if (!mDebugDraw)
        return;
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return;
    for (const NavNode& cell : SeenCells())
        navigation->DrawDebugTile(cell, glm::vec2(64.0f, 64.0f), glm::vec4(0.2f, 0.1f, 0.1f, 0.3f));
}

float Sight::Orientation() {
    // Without Physics mStationary keeps its value, so a fresh component sees like a mover heading
    // along +x.
    if (!HasComponent<Physics>())
        return 0.0f;
    const vector2D& velocity = GetComponent<Physics>().Velocity();
    if (velocity.x == 0.0f && velocity.y == 0.0f) {
        mStationary = true;
        return std::atan2(0.0f, 0.0f) * kDegrees;
    }
    mStationary = false;
    // Zero velocity has returned above; normalizing it would divide by zero.
    const glm::vec2 direction = glm::normalize(glm::vec2(velocity.x, velocity.y));
    return std::atan2(direction.y, direction.x) * kDegrees;
}

void Sight::See(const NavNode& cell) {
    if (mSeenCount < mSeen.size())
        mSeen[mSeenCount] = cell;
    else
        mSeen.push_back(cell);
    ++mSeenCount;
}

void Sight::CalculateFoV() {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr || !navigation->GetInit() || !mActive)
        return;
    if (!HasComponent<ColliderEnvironment>()) {
        if (!mReportedNoCollider)
            Log::Line() << "Sight of entity " << ID()
                        << " needs a ColliderEnvironment to know its cell; it sees nothing";
        mReportedNoCollider = true;
        return;
    }
    const NavNode& origin = GetComponent<ColliderEnvironment>().TilePosition();
    NavigationGrid& grid = navigation->GridLocation();
    grid.ClearVisibility();
    NavNode* here = grid.Find(origin.x, origin.y);
    if (here == nullptr)
        return;
    // The octants start at row 1, so the entity's own cell is marked here.
    here->visible = true;
    mSeenCount = 0;
    const int radius = mStationary ? kStandingRadius : kMovingRadius;
    for (const auto& octant : kOctants)
        CastLight(origin, radius, 1, 1.0f, 0.0f, glm::ivec2(octant[0], octant[1]), glm::ivec2(octant[2], octant[3]));
}

// Scans rows outward from `row`. Slopes run from 1 on the octant's diagonal to 0 on its axis, and
// cells between startSlope and endSlope are lit.
void Sight::CastLight(const NavNode& origin, int radius, int row, float startSlope, float endSlope, glm::ivec2 m1,
                      glm::ivec2 m2) {
    if (startSlope < endSlope || row > radius)
        return;
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return;
    NavigationGrid& grid = navigation->GridLocation();
    for (int j = row; j <= radius; ++j) {
        const int dy = -j;
        for (int dx = -j; dx <= 0; ++dx) {
            // The slopes of the cell's two outer corners: dx -1, dy -2 gives 0.2 on the right and
            // 1 on the left.
            const float rightSlope = (static_cast<float>(dx) + 0.5f) / (static_cast<float>(dy) - 0.5f);
            const float leftSlope = (static_cast<float>(dx) - 0.5f) / (static_cast<float>(dy) + 0.5f);
            // Slopes fall along the row, so cells above the range are skipped and the first one
            // below it ends the row.
            if (startSlope < rightSlope)
                continue;
            if (endSlope > leftSlope)
                break;
            // Turns the octant's offset into a grid offset: {0, 1, 1, 0} makes (-1, -2) into (-2,
            // -1).
            const int x = dx * m1.x + dy * m1.y;
            const int y = dx * m2.x + dy * m2.y;
            const NavNode at(origin.x + x, origin.y + y);
            // Grid rows count downwards while velocity has y up, hence the minus: offset (0, -2)
            // is 90 degrees.
            const float angle = -std::atan2(static_cast<float>(y), static_cast<float>(x)) * kDegrees;
            if (!mStationary && AngleBetween(angle, mOrientation) >= kHalfCone)
                continue;
            if (at.x < 0 || at.y < 0)
                continue;
            NavNode* cell = grid.Find(at.x, at.y);
            if (cell == nullptr || !grid.LineOfSight(origin, at))
                continue;
            // The limit itself is out: with radius 5 the offset (-3, -4) gives 25 and is not
            // marked.
            if (dx * dx + dy * dy < radius * radius) {
                if (!cell->obstacle) {
                    cell->influence = 0.0f;
                    See(*cell);
                }
                cell->visible = true;
            }
            if (cell->obstacle) {
                // The call scans the rows beyond on the side before the obstacle. The row loop
                // here also goes on with its full range, which is how a cell can be listed twice;
                // LineOfSight rejects cells that the obstacle hides.
                CastLight(origin, radius, j + 1, startSlope, leftSlope, m1, m2);
                break;
            }
        }
    }
}

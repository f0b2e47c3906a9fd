/*
 * Scatters traps over the map and around the player within one tick. Each attempt draws a cell and
 * spawns its trap first, and only then decides where the trap goes, so an attempt that does not
 * count has still used an entity. The loop ends at the drawn count, at the attempt limit or at the
 * first failed spawn.
 */
#include "game/tree_leaves/boss/BossAction_SpawnLightningTraps.h"

#include <algorithm>

#include "core/Log.h"
#include "core/Random.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourLightningTraps.h"
#include "world/NavigationGrid.h"

namespace {

// How far from the player a trap near the player may land, each way.
constexpr float kNearPlayer = 100.0f;

} // namespace

BranchStatus BossAction_SpawnLightningTraps::Tick() {
    BossCast cast;
    const NavigationGrid* grid = nullptr;
    if (!Resolve(cast, true) || (grid = Grid()) == nullptr)
        return mStatus = BranchStatus::Running;
    ECS& ecs = *cast.ecs;
    const int width = static_cast<int>(grid->MapWidth());
    const int height = static_cast<int>(grid->MapHeight());
    if (width < kNarrowest || height < kLowest) {
        if (!mSmallMapNoted)
            Log::Line() << "Behaviour tree: " << GetName() << " needs a map of at least " << kNarrowest << " x "
                        << kLowest << " cells, this one has " << width << " x " << height << "; no traps placed";
        mSmallMapNoted = true;
        return mStatus = BranchStatus::Running;
    }
    // With "Max" 15 the count is Draw() % 6 + 10, so 10 to 15. The lower bound on attempts keeps
    // the divisor at 1 or more.
    const int attempts = std::max(mMax, kFewest);
    const int count = Random::Draw() % (attempts - kFewest + 1) + kFewest;
    const vector2D& player = cast.player;

    int placed = 0;
    for (int j = 0; placed < count && j < attempts; ++j) {
        // A width of 20 gives Draw() % 11 + 5, columns 5 to 15. The size check above keeps both
        // divisors at 1 or more.
        const int column = Random::Draw() % (width - 9) + 5;
        const int row = Random::Draw() % (height - 11) + 5;
        const unsigned trap = Spawn<BehaviourLightningTraps>(ecs, "LightningTrap");
        if (trap == 0)
            break;
        vector2D& at = TransformOf(ecs, trap).Translation();
        if (j % 3 == 0) {
            at.x = player.x - kNearPlayer + 2.0f * kNearPlayer * Random::Draw() / Random::MaxDraw;
            at.y = player.y - kNearPlayer + 2.0f * kNearPlayer * Random::Draw() / Random::MaxDraw;
            continue;
        }
        // A cell the grid does not find is treated as open.
        const NavNode* cell = grid->Find(column, row);
        if (cell != nullptr && cell->obstacle)
            continue;
        const glm::vec2 centre = grid->CellCentre(NavNode(column, row));
        at = vector2D(centre.x, centre.y);
        ++placed;
    }
    return mStatus = BranchStatus::Running;
}

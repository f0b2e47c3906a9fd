/*
 * Raises a volley of earth spikes once no spike is left alive. Tick resolves the cast, waits for
 * old spikes, finds the grid and places each new spike on a cell. It returns Running on every
 * path, so this leaf does not report when a volley is finished.
 */
#include "game/tree_leaves/boss/BossAction_SpawnEarthSpikes.h"

#include "core/Random.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourEarthSpike.h"
#include "world/NavigationGrid.h"

namespace {

// The spikes' row, counted up from the bottom row of the map, and how far above the cell's centre
// they stand.
constexpr int kRowsUp = 6;
constexpr float kRaise = 48.0f;

} // namespace

BranchStatus BossAction_SpawnEarthSpikes::Tick() {
    BossCast cast;
    if (!Resolve(cast, false))
        return mStatus = BranchStatus::Running;
    ECS& ecs = *cast.ecs;
    auto* spikes = ecs.FindComponentManager<BehaviourEarthSpike>();
    // Counts every spike in this ECS, whichever leaf spawned it.
    if (spikes != nullptr && spikes->Size() != 0)
        return BranchStatus::Running;
    const NavigationGrid* grid = Grid();
    if (grid == nullptr)
        return mStatus = BranchStatus::Running;

    // With a map 50 rows high this gives row 44.
    const int row = static_cast<int>(grid->MapHeight()) - kRowsUp;
    for (int i = 0; i < mMax; ++i) {
        const unsigned spike = Spawn<BehaviourEarthSpike>(ecs, "EarthSpike");
        // A failed spawn ends the volley; spikes already placed stay.
        if (spike == 0)
            break;
        // Each column is drawn independently, so two spikes can share one.
        const int column = Random::Draw() % 37 + 6;
        const glm::vec2 centre = grid->CellCentre(NavNode(column, row));
        TransformOf(ecs, spike).Translation() = vector2D(centre.x, centre.y + kRaise);
    }
    return mStatus = BranchStatus::Running;
}

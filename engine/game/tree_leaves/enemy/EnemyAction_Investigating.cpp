#include "game/tree_leaves/enemy/EnemyAction_Investigating.h"

#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace EnemyNode;

namespace {

// The enemy counts as there once it is this close to the last seen x.
constexpr float kNearEnough = 100.0f;

} // namespace

BranchStatus EnemyAction_Investigating::Tick() {
    EnemyParts parts;
    if (!Resolve(kAnimator | kCollider, parts))
        return mStatus = BranchStatus::Success;
    BehaviourEnemy& enemy = *parts.enemy;
    vector2D& position = parts.transform->Translation();

    // The wall's side comes from the contact: by the time the tree ticks, the wall has turned the
    // enemy around and its facing names the other side.
    const int wall = WallContact(*parts.collider);
    if (wall == ColliderPlatforming::kWallLeft || wall == ColliderPlatforming::kWallRight) {
        if (wall == ColliderPlatforming::kWallRight) {
            enemy.mFleeRight = false;
            mDirection = Left;
        } else {
            enemy.mFleeLeft = false;
            mDirection = Right;
        }
        enemy.mLastSeenPlayerPos = position;
        return mStatus = BranchStatus::Success;
    }

    const NavNode& cell = parts.collider->TilePosition();
    if (enemy.IsEdgeNode(cell) || cell.edge) {
        if (enemy.mPlayerIsRight && enemy.mFleeLeft) {
            enemy.mFleeRight = false;
            mDirection = Left;
        } else if (!enemy.mPlayerIsRight && enemy.mFleeRight) {
            enemy.mFleeLeft = false;
            mDirection = Right;
        }
        enemy.mLastSeenPlayerPos = position;
        return mStatus = BranchStatus::Success;
    }

    const float lastSeen = enemy.mLastSeenPlayerPos.x;
    if (position.x < lastSeen - kNearEnough && (enemy.mFleeLeft || !enemy.mFleeRight))
        mDirection = Right;
    else if (position.x > lastSeen + kNearEnough && (enemy.mFleeRight || !enemy.mFleeLeft))
        mDirection = Left;

    float& vx = parts.body->Velocity().x;
    if (mDirection == Left) {
        vx = -enemy.mPatrolSpeed;
        enemy.mFleeRight = true;
    } else {
        vx = enemy.mPatrolSpeed;
        enemy.mFleeLeft = true;
    }
    Request(*parts.animator, "Run", false);
    SetMarker(*parts.store, enemy.ID(), "?");
    return mStatus = BranchStatus::Success;
}

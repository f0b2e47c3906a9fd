/*
 * Runs an archer away from the player, with mFleeLeft and mFleeRight holding which sides are open.
 * A wall contact or a newly reached platform end updates these flags and ends the tick; a later
 * tick picks the velocity from them. In this node only running away from the player opens the side
 * behind again.
 */
#include "game/tree_leaves/enemy/EnemyAction_Kiting.h"

#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace EnemyNode;

namespace {

// Kiting is faster than the chase.
constexpr float kKiteFactor = 1.5f;

} // namespace

BranchStatus EnemyAction_Kiting::Tick() {
    EnemyParts parts;
    if (!Resolve(kAnimator | kCollider, parts))
        return mStatus = BranchStatus::Success;
    BehaviourEnemy& enemy = *parts.enemy;
    parts.transform->Scale();
    // The player's side comes from the two positions: the enemy's own update turns its facing flag
    // with its motion, so by the flag a fleeing enemy would see the player behind it every other
    // frame and turn back.
    Transform* player = PlayerTransform(*parts.store);
    if (player == nullptr)
        return mStatus = BranchStatus::Success;
    const bool playerRight = player->GetTranslation().x > parts.transform->GetTranslation().x;

    const int wall = WallContact(*parts.collider);
    // A contact is answered before any movement, so the velocity stays untouched on this tick.
    if (wall != 0) {
        if (wall == ColliderPlatforming::kWallRight)
            enemy.mFleeRight = false;
        else if (wall == ColliderPlatforming::kWallLeft)
            enemy.mFleeLeft = false;
        return mStatus = BranchStatus::Running;
    }

    Animator& animator = *parts.animator;
    const bool onEdge = enemy.IsEdgeNode(parts.collider->TilePosition());
    // mAtEdge makes this happen once per visit; without it, each tick on the end would return here
    // and the enemy would get no new speed to leave it.
    if (onEdge && !mAtEdge) {
        const bool attacking = animator.IsCurrentAnim("Attack");
        if (playerRight) {
            if (enemy.mFleeLeft)
                enemy.mFleeRight = false;
            else if (attacking && enemy.mFleeRight)
                enemy.mFleeLeft = false;
        } else {
            if (attacking && enemy.mFleeLeft)
                enemy.mFleeRight = false;
            else if (enemy.mFleeRight)
                enemy.mFleeLeft = false;
        }
        mAtEdge = true;
        return mStatus = BranchStatus::Running;
    }

    // The wall and edge checks come first, so they answer in the air too.
    if (!Grounded(*parts.body))
        return mStatus = BranchStatus::Failure;
    enemy.mActionState = BehaviourEnemy::Kiting;
    if (Request(animator, "Run", true)) {
        if (!onEdge)
            mAtEdge = false;
        const float speed = kKiteFactor * enemy.mChaseSpeed;
        float& vx = parts.body->Velocity().x;
        // With the left side closed by a wall the enemy runs right, past the player; once the
        // player is on its left, an open mFleeRight keeps it going and the left side opens again.
        if (playerRight) {
            if (enemy.mFleeLeft) {
                vx = -speed;
                enemy.mFleeRight = true;
            } else {
                vx = speed;
            }
        } else if (enemy.mFleeRight) {
            vx = speed;
            enemy.mFleeLeft = true;
        } else {
            vx = -speed;
        }
    }
    return mStatus = BranchStatus::Running;
}

Branch* EnemyAction_Kiting::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* kiting = dynamic_cast<EnemyAction_Kiting*>(copy))
        kiting->mAtEdge = mAtEdge;
    return copy;
}

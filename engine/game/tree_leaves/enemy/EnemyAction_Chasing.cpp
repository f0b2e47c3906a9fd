/*
 * Steers a grounded enemy after the player, leaving a change of direction on the run to the
 * delayed reaction.
 */
#include "game/tree_leaves/enemy/EnemyAction_Chasing.h"

#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace EnemyNode;

BranchStatus EnemyAction_Chasing::Tick() {
    EnemyParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    Transform* player = PlayerTransform(*parts.store);
    if (player == nullptr || !Grounded(*parts.body))
        return mStatus = BranchStatus::Success;
    BehaviourEnemy& enemy = *parts.enemy;
    const float ownX = parts.transform->Translation().x;
    const float playerX = player->GetTranslation().x;
    Animator& animator = *parts.animator;
    // A refused "Run" leaves the velocity as it is.
    if (!Request(animator, "Run", true))
        return mStatus = BranchStatus::Success;
    float& vx = parts.body->Velocity().x;
    const bool playerRight = playerX > ownX;
    const bool playerLeft = playerX < ownX;
    // Only a moving enemy waits: with mPlayerIsRight set and the player now on the left, it keeps
    // its speed, while a standing one sets off at once. At equal x neither side holds, and the
    // speed below points left.
    if (vx != 0.0f && ((playerRight && !enemy.mPlayerIsRight) || (playerLeft && enemy.mPlayerIsRight)))
        enemy.mReactionPending = true;
    else
        vx = ownX < playerX ? enemy.mChaseSpeed : -enemy.mChaseSpeed;
    return mStatus = BranchStatus::Success;
}

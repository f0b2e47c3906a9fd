/*
 * Keeps a grounded enemy moving at patrol speed in the direction it already has, with "Run"
 * playing and its marker text empty. In the air the velocity is left alone.
 */
#include "behaviour_tree/enemy/EnemyAction_Patrolling.h"

#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace EnemyNode;

BranchStatus EnemyAction_Patrolling::Tick() {
    EnemyParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    BehaviourEnemy& enemy = *parts.enemy;
    if (Grounded(*parts.body)) {
        float& vx = parts.body->Velocity().x;
        const float speed = enemy.mPatrolSpeed;
        // Only the sign of the old velocity survives. At zero there is none, so the enemy sets off
        // toward the player.
        if (vx < 0.0f)
            vx = -speed;
        else if (vx > 0.0f)
            vx = speed;
        else
            vx = enemy.mPlayerIsRight ? speed : -speed;
    }
    Request(*parts.animator, "Run", false);
    SetMarker(*parts.store, enemy.ID(), "");
    return mStatus = BranchStatus::Success;
}

#include "game/tree_leaves/enemy/EnemyAction_Patrolling.h"

#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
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
        if (vx < 0.0f)
            vx = -speed;
        else if (vx > 0.0f)
            vx = speed;
        else
            vx = enemy.mPlayerIsRight ? speed : -speed;
        // The end of the floor turns it back: the map response looks for an edge only in the cell
        // under its collider's top-left corner, which is open space above the floor.
        if (ColliderPlatforming* feet = FindOn<ColliderPlatforming>(*parts.store, enemy.ID()))
            if (FloorEndsAhead(*feet, vx))
                vx = -vx;
    }
    Request(*parts.animator, "Run", false);
    SetMarker(*parts.store, enemy.ID(), "");
    return mStatus = BranchStatus::Success;
}

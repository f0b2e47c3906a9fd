/*
 * Gates its child on sight of the player; an enemy already Attacking needs no detection, but it
 * still needs sight.
 */
#include "game/tree_leaves/enemy/Check_PlayerInLOS.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_PlayerInLOS::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (!enemy->PlayerInLOS() || !(enemy->DetectPlayer() || enemy->mActionState == BehaviourEnemy::Attacking))
        return Fail();
    EnemyNode::SetMarker(*this, "!");
    return Pass();
}

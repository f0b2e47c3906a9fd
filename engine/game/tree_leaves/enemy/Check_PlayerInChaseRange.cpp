/*
 * Gates its child on the chase range, with the action state as its memory.
 */
#include "game/tree_leaves/enemy/Check_PlayerInChaseRange.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_PlayerInChaseRange::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    // Once Attacking, the enemy passes at any distance until other code changes the state.
    if (enemy->PlayerInChaseRange())
        enemy->mActionState = BehaviourEnemy::Attacking;
    else if (enemy->mActionState != BehaviourEnemy::Attacking)
        return Fail();
    if (EnemyNode::HasTag(*this, "Ranged")) {
        EnemyNode::StopHorizontally(*this);
        enemy->FacePlayer();
    }
    EnemyNode::ClearMarker(*this);
    return Pass();
}

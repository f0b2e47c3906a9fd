/*
 * Gates its child on the attack range: a charging enemy passes at any distance, and one tagged
 * "Ranged" keeps its horizontal speed on the way through.
 */
#include "game/tree_leaves/enemy/Check_PlayerInAttackRange.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_PlayerInAttackRange::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (!enemy->PlayerInAttackRange() && enemy->mActionState != BehaviourEnemy::Charging)
        return Fail();
    EnemyNode::ClearMarker(*this);
    if (!EnemyNode::HasTag(*this, "Ranged"))
        EnemyNode::StopHorizontally(*this);
    return Pass();
}

/*
 * Turns a lost pursuit into a search and lets its child run it.
 */
#include "game/tree_leaves/enemy/Check_PlayerIsHidden.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_PlayerIsHidden::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (enemy->PlayerInLOS() && (enemy->PlayerInChaseRange() || enemy->PlayerInAttackRange()))
        return Fail();
    // This comes before the test below, so the child already runs on the tick that loses the
    // player.
    if (enemy->mActionState == BehaviourEnemy::Attacking)
        enemy->mActionState = BehaviourEnemy::Searching;
    if (enemy->mActionState != BehaviourEnemy::Searching)
        return Fail();
    return Pass();
}

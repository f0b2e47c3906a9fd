/*
 * Weighs the player's state against the enemy's own action state before letting the child run; a
 * dead player passes whatever that state is, and passing overwrites it with TimedAction.
 */
#include "game/tree_leaves/enemy/Check_AreaSecure.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_AreaSecure::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    const int state = enemy->mActionState;
    if (enemy->PlayerIsAlive() && ((enemy->PlayerInDetectRange() && enemy->PlayerInLOS()) ||
                                   state == BehaviourEnemy::Attacking || state == BehaviourEnemy::Searching))
        return Fail();
    enemy->mActionState = BehaviourEnemy::TimedAction;
    return Pass();
}

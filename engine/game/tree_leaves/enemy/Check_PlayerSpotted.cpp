/*
 * Gates its child on a fresh sighting or on the action state, so a pursuit or search goes on
 * without the player in view.
 */
#include "game/tree_leaves/enemy/Check_PlayerSpotted.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus Check_PlayerSpotted::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    const int state = enemy->mActionState;
    if ((enemy->PlayerIsAlive() && enemy->PlayerInDetectRange() && enemy->PlayerInLOS()) ||
        state == BehaviourEnemy::Attacking || state == BehaviourEnemy::Searching)
        return Pass();
    return Fail();
}

/*
 * Holds an enemy in TimedAction for a moment of surprise; once the state leaves TimedAction, the
 * child is not ticked again until other code restores it.
 */
#include "game/tree_leaves/enemy/Check_PlayerDetected.h"

#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"

BranchStatus Check_PlayerDetected::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (enemy->PlayerInLOS() && enemy->DetectPlayer() && enemy->mActionState == BehaviourEnemy::TimedAction) {
        // The child's result is not this node's: only its running counts.
        if (TickChild(BranchStatus::Failure) == BranchStatus::Running) {
            EnemyNode::SetMarker(*this, "!");
            EnemyNode::StopHorizontally(*this);
            enemy->FacePlayer();
            if (Animator* animator = BranchContext::ComponentOf<Animator>(*this))
                EnemyNode::Request(*animator, "Idle", false);
            return mStatus = BranchStatus::Success;
        }
    }
    // A child that has stopped running also lands here: the state becomes Attacking, so the next
    // tick fails the test above.
    if (enemy->mActionState != BehaviourEnemy::Attacking && enemy->mActionState != BehaviourEnemy::Kiting)
        enemy->mActionState = BehaviourEnemy::Attacking;
    return Fail();
}

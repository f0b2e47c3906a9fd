/*
 * Turns a pending reaction on the enemy into a short pause spread over several ticks. mReacting
 * records that the pause has begun, and mTimer holds what is left of it. The enemy's
 * mReactionPending flag starts the process and is cleared at its end.
 */
#include "game/tree_leaves/enemy/Check_DelayedReaction.h"

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"

void Check_DelayedReaction::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "Delay", mDelay);
    mTimer = 0.0f;
    DecoratorBranch::Read(value);
}

BranchStatus Check_DelayedReaction::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (!enemy->mReactionPending)
        return Fail();
    Animator* animator = BranchContext::ComponentOf<Animator>(*this);
    Animation* animation = BranchContext::ComponentOf<Animation>(*this);
    if (animator == nullptr || animation == nullptr) {
        mMissing.Report(*this, animator == nullptr ? "Animator" : "Animation");
        return Fail();
    }
    // Once the pause has begun, the attack check and the child are skipped, so neither can
    // interrupt it.
    if (!mReacting) {
        if (animator->IsCurrentAnim("Attack") && !animation->IsDone()) {
            const bool underSelector = mParent != nullptr && mParent->GetName() == "SelectorBranch";
            return mStatus = underSelector ? BranchStatus::Success : BranchStatus::Running;
        }
        // Any result but Running, including the Failure given without a child, starts the pause in
        // this same tick.
        if (TickChild(BranchStatus::Failure) == BranchStatus::Running) {
            EnemyNode::SetMarker(*this, "!");
            EnemyNode::Request(*animator, "Stopping", false);
            return mStatus = BranchStatus::Running;
        }
    }
    mReacting = true;
    EnemyNode::StopHorizontally(*this);
    EnemyNode::Request(*animator, "Idle", false);
    // With 0.5 seconds and frames of 0.2 the timer goes 0.3, 0.1, -0.1, and the fourth tick ends
    // the pause.
    if (mTimer > 0.0f) {
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    mReacting = false;
    enemy->mReactionPending = false;
    mTimer = mDelay;
    enemy->FacePlayer();
    return Fail();
}

Branch* Check_DelayedReaction::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* reaction = dynamic_cast<Check_DelayedReaction*>(copy)) {
        reaction->mDelay = mDelay;
        reaction->mTimer = mDelay;
        reaction->mReacting = mReacting;
    }
    return copy;
}

/*
 * Ticks its child and, once that reports Success or None, answers Running for mDelay seconds
 * before ticking it again.
 */
#include "game/tree_leaves/enemy/EnemyTimer_ActionDelay.h"

#include "core/Time.h"

void EnemyTimer_ActionDelay::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "Delay", mDelay);
    mTimer = 0.0f;
    DecoratorBranch::Read(value);
}

BranchStatus EnemyTimer_ActionDelay::Tick() {
    if (mTimer > 0.0f) {
        // With a delay of 1 and ticks of 0.4 the timer reads 0.6, 0.2, -0.2, and the child runs on
        // the fourth tick.
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    const BranchStatus result = TickChild(BranchStatus::Failure);
    if (result == BranchStatus::Success || result == BranchStatus::None)
        mTimer = mDelay;
    return mStatus = result;
}

Branch* EnemyTimer_ActionDelay::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* timer = dynamic_cast<EnemyTimer_ActionDelay*>(copy)) {
        timer->mDelay = mDelay;
        timer->mTimer = mTimer;
    }
    return copy;
}

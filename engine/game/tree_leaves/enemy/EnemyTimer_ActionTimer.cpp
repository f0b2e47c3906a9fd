/*
 * Gives its child a time window of mDelay seconds, opened when the enemy's mActionState is found
 * to differ from TimedAction; the state is set back as the window opens, and the child ticks from
 * the next tick on.
 */
#include "game/tree_leaves/enemy/EnemyTimer_ActionTimer.h"

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"

void EnemyTimer_ActionTimer::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "Delay", mDelay);
    mTimer = 0.0f;
    DecoratorBranch::Read(value);
}

void EnemyTimer_ActionTimer::Init() {
    DecoratorBranch::Init();
    // The child receives the address of mDelay, so Read must have filled it before.
    if (mChild != nullptr && mChild->GetName() == "EnemyAction_Charging")
        mChild->SetValue(&mDelay);
}

BranchStatus EnemyTimer_ActionTimer::Tick() {
    BehaviourEnemy* enemy = Enemy();
    if (enemy == nullptr)
        return Fail();
    if (mTimer > 0.0f) {
        mTimer -= Time::DeltaTime();
        if (TickChild(BranchStatus::Failure) == BranchStatus::Failure) {
            // Refilled so that the next tick tries the child again with a full window.
            mTimer = mDelay;
            return Fail();
        }
        return mStatus = BranchStatus::Running;
    }
    if (enemy->mActionState != BehaviourEnemy::TimedAction) {
        enemy->mActionState = BehaviourEnemy::TimedAction;
        mTimer = mDelay;
    }
    return mStatus = BranchStatus::Success;
}

Branch* EnemyTimer_ActionTimer::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* timer = dynamic_cast<EnemyTimer_ActionTimer*>(copy)) {
        timer->mDelay = mDelay;
        timer->mTimer = mDelay;
    }
    return copy;
}

/*
 * Counts down in ticked time and, at zero, lets a draw from the enemy's bin decide whether the
 * child runs.
 */
#include "game/tree_leaves/enemy/Check_ShouldTransform.h"

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"

void Check_ShouldTransform::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "CheckTransformInterval", mInterval);
    EnemyNode::ReadInt(*this, value, "NoTransformChanceResetValue", mResetValue);
    mTimer = mInterval;
    DecoratorBranch::Read(value);
}

BranchStatus Check_ShouldTransform::Tick() {
    BehaviourEnemy* enemy = Enemy();
    // A timer below zero on entry comes from a negative interval, which ends the checks.
    if (enemy == nullptr || mTimer < 0.0f)
        return Fail();
    mTimer -= Time::DeltaTime();
    if (mTimer > 0.0f)
        return Fail();
    const BehaviourUnit::Elements drawn = enemy->mTransformBin.DrawItem();
    mTimer = mInterval;
    if (drawn == BehaviourUnit::Powerless)
        return Fail();
    // Set before the child ticks, because EnemyAction_Transform reads it there.
    enemy->mNextElement = drawn;
    const BranchStatus result = TickChild(BranchStatus::Failure);
    // The chances are reset whatever the child returned, even when the draw was the element the
    // enemy already has.
    enemy->ResetTransformChances(mResetValue);
    return mStatus = result;
}

Branch* Check_ShouldTransform::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* check = dynamic_cast<Check_ShouldTransform*>(copy)) {
        check->mInterval = mInterval;
        check->mResetValue = mResetValue;
        check->mTimer = 0.0f;
    }
    return copy;
}

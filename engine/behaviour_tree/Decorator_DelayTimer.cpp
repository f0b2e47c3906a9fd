/*
 * Holds a countdown in front of the child: while it is above zero a tick only lowers it, otherwise
 * the child runs and its result may start the countdown again.
 */
#include "behaviour_tree/Decorator_DelayTimer.h"

#include "core/JsonHelper.h"
#include "core/Time.h"

void Decorator_DelayTimer::Read(rapidjson::Value& value) {
    DecoratorBranch::Read(value);
    mDelay = JsonHelper::GetFloat(value, "Delay", mDelay);
    // Only a literal true keeps the reset on; any other value present turns it off.
    if (const rapidjson::Value* reset = JsonHelper::Find(value, "ResetWhenDone"))
        mResetWhenDone = reset->IsTrue();
}

BranchStatus Decorator_DelayTimer::Tick() {
    if (mTimer > 0.0f) {
        // The tick that uses up the time still reports Running. With 1.0 left and frames of 0.4
        // the timer goes 0.6, 0.2, -0.2, and the fourth tick runs the child.
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    const BranchStatus result = TickChild(BranchStatus::Failure);
    // A Running child gets no new wait, so it goes on next tick.
    if (result != BranchStatus::Running && mResetWhenDone)
        mTimer = mDelay;
    return mStatus = result;
}

Branch* Decorator_DelayTimer::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* timer = dynamic_cast<Decorator_DelayTimer*>(copy)) {
        timer->mDelay = mDelay;
        timer->mResetWhenDone = mResetWhenDone;
        timer->mTimer = mDelay;
    }
    return copy;
}

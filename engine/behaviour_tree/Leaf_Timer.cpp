/*
 * Counts a delay down by frame time and reports Success on the tick that finds it used up, which
 * also starts the next countdown.
 */
#include "behaviour_tree/Leaf_Timer.h"

#include "core/JsonHelper.h"
#include "core/Time.h"

void Leaf_Timer::Read(rapidjson::Value& value) {
    mDelay = JsonHelper::GetFloat(value, "Delay", mDelay);
    mTimer = 0.0f;
}

BranchStatus Leaf_Timer::Tick() {
    if (mTimer > 0.0f) {
        // With a delay of 0.5 and frames of 0.2, three ticks report Running and the fourth
        // Success.
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    mTimer = mDelay;
    return mStatus = BranchStatus::Success;
}

Branch* Leaf_Timer::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* timer = dynamic_cast<Leaf_Timer*>(copy)) {
        timer->mDelay = mDelay;
        timer->mTimer = mDelay;
    }
    return copy;
}

/*
 * Two decorators that rewrite the child's result: the first turns Running into Success, the second
 * turns Failure into Success and keeps Running.
 */
#include "behaviour_tree/Succeeder.h"

BranchStatus Succeeder::Tick() {
    if (TickChild(BranchStatus::Success) == BranchStatus::Failure)
        return BranchStatus::Failure;
    return mStatus = BranchStatus::Success;
}

BranchStatus SucceedOnFail::Tick() {
    const BranchStatus result = TickChild(BranchStatus::Success);
    return mStatus = result == BranchStatus::Failure ? BranchStatus::Success : result;
}

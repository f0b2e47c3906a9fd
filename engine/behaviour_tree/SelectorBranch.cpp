/*
 * Tries children in order and remembers in mResume that one was left Running, so the next tick
 * returns to it.
 */
#include "behaviour_tree/SelectorBranch.h"

BranchStatus SelectorBranch::Tick() {
    for (Branch* child : mChildren) {
        if (mResume && BranchFinished(child->mStatus))
            continue;
        switch (child->Tick()) {
        case BranchStatus::Running:
            mResume = true;
            return mStatus = BranchStatus::Running;
        case BranchStatus::Failure:
            // Clearing the mark makes the later children tick again, even those still holding a
            // finished status from an earlier pass.
            mResume = false;
            break;
        case BranchStatus::Success:
            mResume = false;
            return mStatus = BranchStatus::Success;
        default:
            break;
        }
    }
    return mStatus = BranchStatus::Failure;
}

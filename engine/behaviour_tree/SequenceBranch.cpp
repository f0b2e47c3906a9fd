/*
 * Runs children in order while they succeed, with mResume marking that one was left Running.
 */
#include "behaviour_tree/SequenceBranch.h"

BranchStatus SequenceBranch::Tick() {
    for (Branch* child : mChildren) {
        if (mResume && BranchFinished(child->mStatus))
            continue;
        switch (child->Tick()) {
        case BranchStatus::Running:
            mResume = true;
            return mStatus = BranchStatus::Running;
        case BranchStatus::Failure:
            mResume = false;
            return mStatus = BranchStatus::Failure;
        case BranchStatus::Success:
            // Cleared so that the children after the resumed one are ticked, whatever status they
            // kept.
            mResume = false;
            break;
        default:
            return mStatus = BranchStatus::Success;
        }
    }
    // The mark is still set here only when no child was ticked in this pass.
    return mStatus = mResume ? BranchStatus::Running : BranchStatus::Success;
}

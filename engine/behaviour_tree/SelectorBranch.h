#pragma once
#include "behaviour_tree/CompositeBranch.h"

// Ticks its children in order until one does not fail: that child's Success or Running decides.
// After a Running child, the next tick passes over the children that had already finished.
struct SelectorBranch : CompositeBranch {
    bool mResume = false;

    BranchStatus Tick() override;
    std::string_view GetName() const override { return "SelectorBranch"; }
};

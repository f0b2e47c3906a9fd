#pragma once
#include "behaviour_tree/CompositeBranch.h"

// Ticks its children in order until one fails or runs. A child that reports None ends the sequence
// with Success. After a Running child, the next tick passes over the children that had already
// finished.
struct SequenceBranch : CompositeBranch {
    bool mResume = false;

    BranchStatus Tick() override;
    std::string_view GetName() const override { return "SequenceBranch"; }
};

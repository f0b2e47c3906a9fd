#pragma once
#include "behaviour_tree/DecoratorBranch.h"

// Reports Success for a child that runs, succeeds or reports None; a failing child's Failure is
// passed up without being stored. Without a child: Success.
struct Succeeder : DecoratorBranch {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Succeeder"; }
};

// Turns the child's Failure into Success and passes every other result up. Without a child: Success.
struct SucceedOnFail : DecoratorBranch {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "SucceedOnFail"; }
};

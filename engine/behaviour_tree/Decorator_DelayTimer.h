#pragma once
#include "behaviour_tree/DecoratorBranch.h"

// Waits "Delay" seconds (reporting Running) between runs of its child. A node read from a file
// ticks its child at once; a clone waits first. With "ResetWhenDone" false it never waits again
// after its first wait. Without a child it reports Failure where the child would have run.
struct Decorator_DelayTimer : DecoratorBranch {
    float mDelay = 0.0f;
    float mTimer = -1.0f;
    bool mResetWhenDone = true;

    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Decorator_DelayTimer"; }
};

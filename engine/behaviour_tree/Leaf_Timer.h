#pragma once
#include "behaviour_tree/Branch.h"

// Succeeds, then runs for "Delay" seconds, then succeeds again. A node read from a file succeeds on
// its first tick; a clone runs for "Delay" seconds first. Without "Delay" the delay is 0.
struct Leaf_Timer : Branch {
    float mTimer = 0.0f;
    float mDelay = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Leaf_Timer"; }
};

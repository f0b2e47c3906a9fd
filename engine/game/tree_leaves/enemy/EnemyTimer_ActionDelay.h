#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// A pause after the child has finished: while the timer runs the node reports Running; otherwise the
// child ticks. A child that succeeds (or reports None) starts a pause of "Delay" seconds; a running
// child never starts one; a failing child's Failure is passed on.
struct EnemyTimer_ActionDelay : DecoratorBranch {
    float mDelay = 0.0f;
    float mTimer = 0.0f;

    // "Delay" (seconds), then the child; the timer starts at 0.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    // The copy takes "Delay" and the timer as they are.
    Branch* Clone() override;
    std::string_view GetName() const override { return "EnemyTimer_ActionDelay"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The enemy's periodic chance to change element: every "CheckTransformInterval" seconds of ticking
// it draws from the enemy's transform bin. A draw of another element sets the enemy's next element
// and ticks the child (normally the transformation), after which the bin leans back to staying:
// Powerless weighs "NoTransformChanceResetValue", the three elements 0. Every other tick fails.
struct Check_ShouldTransform : EnemyDecorator {
    float mInterval = 0.0f;
    int mResetValue = 100;
    float mTimer = 0.0f;

    // "CheckTransformInterval", "NoTransformChanceResetValue", then the child; the timer starts at
    // the interval.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    // The copy's timer is 0: it checks on its first tick.
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_ShouldTransform"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Bounds an enemy's action: once another node has moved the enemy away from idle, the child runs for
// "Delay" seconds (Running; a failing child ends it early with Failure), then the enemy is idle (3)
// again. While the enemy stays idle the node succeeds at once without ticking the child. A charging
// child is handed "Delay" as its charge time.
struct EnemyTimer_ActionTimer : EnemyDecorator {
    float mDelay = 0.0f;
    float mTimer = 0.0f;

    // "Delay" (seconds), then the child; the timer starts at 0.
    void Read(rapidjson::Value& value) override;
    // Initialises the child, then hands an "EnemyAction_Charging" child the delay.
    void Init() override;
    BranchStatus Tick() override;
    // The copy's timer starts at "Delay".
    Branch* Clone() override;
    std::string_view GetName() const override { return "EnemyTimer_ActionTimer"; }
};

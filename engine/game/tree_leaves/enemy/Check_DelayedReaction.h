#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The pause an enemy takes when its reaction is pending (after an attack, or when the player got
// behind it). An "Attack" cycle plays out first (Running, or Success under a selector so that the
// selector carries on); then the child runs under a "!" with the enemy "Stopping"; then the enemy
// stands idle for "Delay" seconds (Running), turns to the player and the node fails once with the
// reaction done, so that the enemy's selector moves on.
struct Check_DelayedReaction : EnemyDecorator {
    float mDelay = 0.0f;
    float mTimer = 0.0f;
    bool mReacting = false;

    // "Delay" (seconds), then the child.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    // The copy's timer starts at "Delay".
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_DelayedReaction"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Passes to its child under a "!" while the player is in sight and either in detect range or
// already pursued (action state 0).
struct Check_PlayerInLOS : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerInLOS"; }
};

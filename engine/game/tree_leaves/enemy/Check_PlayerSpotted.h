#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Passes to its child while the living player is seen in detect range, or while the enemy pursues
// or searches for it (action state 0 or 2).
struct Check_PlayerSpotted : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerSpotted"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Passes to its child while the enemy searches for a player it lost: an alert enemy (0) that no longer
// sees the player in chase or attack range starts searching (2).
struct Check_PlayerIsHidden : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerIsHidden"; }
};

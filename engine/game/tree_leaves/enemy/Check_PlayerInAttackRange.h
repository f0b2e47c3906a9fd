#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Passes to its child while the player is in attack range or the enemy charges (action state 1). A
// melee enemy stops first.
struct Check_PlayerInAttackRange : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerInAttackRange"; }
};

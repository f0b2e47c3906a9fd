#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Passes to its child while the player is in chase range (the enemy turns alert) or while the enemy
// is alert anyway. A ranged enemy stops and faces the player.
struct Check_PlayerInChaseRange : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerInChaseRange"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Guards the patrol of a secure area: fails while the player is alive and either seen in detect range
// or being pursued or searched for (action state 0 or 2); otherwise the enemy turns idle (3) and the
// child runs.
struct Check_AreaSecure : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_AreaSecure"; }
};

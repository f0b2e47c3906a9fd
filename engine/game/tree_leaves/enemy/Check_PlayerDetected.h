#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The moment an idle enemy notices the player in sight and in detect range: while the child runs
// (typically a short timer) the enemy stands surprised under a "!", turned towards the player, and
// the node succeeds. Any other tick moves the enemy to alert (0, unless it kites) and fails.
struct Check_PlayerDetected : EnemyDecorator {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_PlayerDetected"; }
};

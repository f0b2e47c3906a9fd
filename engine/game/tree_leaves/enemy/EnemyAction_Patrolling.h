#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The enemy walks on at patrol speed ("Speed") the way it moves, or, standing, the way it faces,
// running "Run"; the marker over its head is cleared. Always succeeds.
struct EnemyAction_Patrolling : EnemyLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_Patrolling"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// Starts the change to the element the enemy drew (its next element): Success when that is Fire,
// Lightning or Earth and differs from the current one, Failure otherwise. The result is not kept in
// the node's status; the change itself is played by the transformation leaf.
struct EnemyAction_Transform : EnemyLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_Transform"; }
};

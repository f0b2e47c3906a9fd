#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The enemy runs at "ChaseSpeed" towards the player. A moving enemy whose player has got behind it
// keeps its speed and raises its reaction flag instead (the delayed reaction turns it). Always
// succeeds.
struct EnemyAction_Chasing : EnemyLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_Chasing"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The archer keeps its distance: it runs away from the player at 1.5 x "ChaseSpeed" while it may
// move that way, else towards and past the player. A wall closes the side it touches; a platform end
// closes one side once (the edge flag) until the enemy has left the end again. Running while it
// kites, failing in the air; without a player it does nothing and succeeds.
struct EnemyAction_Kiting : EnemyLeaf {
    bool mAtEdge = false;

    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "EnemyAction_Kiting"; }
};

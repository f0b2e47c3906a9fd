#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The search for a player the enemy lost: it walks at "Speed" towards the place it last saw the
// player, with "?" over its head. A wall or a platform end ends the search there (the place becomes
// its own) and turns it around: away from the wall it touches, and at an end towards the side it may
// still walk. Keeps its direction between ticks; a new search starts facing left.
// Always succeeds.
struct EnemyAction_Investigating : EnemyLeaf {
    enum Direction : int { Left = 0, Right = 1 };

    int mDirection = Left;

    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_Investigating"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The archer's attack: the enemy stops and faces the player; each "Attack" cycle starts with its
// sound ("SFX_Attacking") and one "Arrow" of the enemy's element, shot from 10 units below its
// centre the way it faces. Does nothing while the enemy changes element; fails without the player's
// Transform.
struct EnemyAction_AttackingRanged : EnemyAttackLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_AttackingRanged"; }

private:
    void Shoot(EnemyParts& parts);
};

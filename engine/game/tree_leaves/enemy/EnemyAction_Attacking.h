#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The melee attack: each "Attack" cycle starts with its sound ("SFX_Attacking") and one lunge at
// "AttackSpeed" x "ChaseSpeed" (a boss lunges straight at the player, others along the way they
// face). Every tick marks the enemy alert and asks for a reaction pause after the attack. Fails
// without the player's Transform.
struct EnemyAction_Attacking : EnemyAttackLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "EnemyAction_Attacking"; }
};

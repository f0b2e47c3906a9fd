#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The Fire attack: while the attack is held the player throws fireballs, alternating two shot
// cycles (standing, rising or falling) of "mAttackTimer" seconds each. Every shot cycle that starts
// throws one fireball 32 units ahead with its launch sound; a cycle that cannot start throws nothing
// and keeps the turn. Letting go starts the next attack with the first shot.
struct Action_Player_FireAttack : PlayerLeaf {
    float mAttackTimer = 0.0f;
    std::string mLaunchSound;
    float mManaCost = 0.0f;

    // 0 or 1: which of the two shots comes next.
    int mCombo = 0;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_FireAttack"; }

private:
    void ThrowFireball(PlayerParts& parts);
};

#pragma once
#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "game/tree_leaves/boss/BossNode.h"

// The boss floats in place facing the player, its velocity dying away. Always running.
struct BossAction_Idle : Leaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "BossAction_Idle"; }

private:
    BossNode::FacingCycle mCycle{"Idle"};
    MissingNote mMissing;
};

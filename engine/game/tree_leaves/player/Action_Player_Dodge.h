#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The dodge roll on the ground: on a dodge press, or by itself under a deadly ceiling (then at 0.4 of
// the speed), the player rolls the way it faces for "dodgeDelay" seconds, invulnerable and with a
// small collider. Leaving the ground ends it at once and gives the collider its shape back.
struct Action_Player_Dodge : ShrinkLeaf {
    float mDodgeSpeed = 0.0f;
    float mDodgeDelay = 0.0f;

    float mCountdown = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Dodge"; }
};

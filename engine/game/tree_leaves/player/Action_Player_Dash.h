#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The dash: on a dodge press, or by itself when grounded under a ceiling (then at 0.4 of the speed
// when the ceiling is the body's vertical contact), the player dashes the way it faces for "DashDelay"
// seconds, level, invulnerable and with a small collider. A dash that ends in its own animation starts
// a "Cooldown"; a ceiling over the grounded player ends the cooldown at once. A climb cancels
// everything. Every idle tick clears the player's hit flag, so the next dash can hit again.
struct Action_Player_Dash : ShrinkLeaf {
    float mDashSpeed = 0.0f;
    float mDashDelay = 0.0f;
    float mCooldown = 0.0f;

    float mDashCountdown = 0.0f;
    float mCooldownCountdown = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Dash"; }
};

#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The jump: takes off from the ground on a jump press, steers in the air, plays the rising, peak and
// falling animations, and succeeds once the body is back on the ground (running while it is in the
// air). "airTime" is kept and copied but steers nothing.
struct Action_Player_Jumping : JumpLeaf {
    float mAirTime = 0.0f;

    float mCurrentAirSpeed = 0.0f;
    bool mJumped = false;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Jumping"; }

private:
    void SteerInAir(PlayerParts& parts, int horizontal, float dt);
    void Animate(PlayerParts& parts);
};

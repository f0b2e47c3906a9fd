#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "core/vector2D.h"

// The Earth attack in the air: holding the attack charges a dive (the hold cycle, steering at
// "AirSpeed" the way the player faces). Landing in it strikes: the impact cycle, the hurt box widened
// to the impact width (64) and, from a charge of 50, a screen shake. The hurt box gets its own width
// back with the release cycle.
struct Action_Player_EarthAirAttack : PlayerLeaf {
    float mAirSpeed = 0.0f;
    float mChargeLength = 0.0f;
    float mManaCost = 0.0f;
    std::string mChargingSound;
    std::string mSlideSound;
    std::string mChargedSound;
    std::string mChargeFinishCue;

    float mCharge = 0.0f;
    bool mCharged = false;
    // The hurt box's own scale, captured at the first tick.
    vector2D mSavedHurtScale;
    float mImpactWidth = 64.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_EarthAirAttack"; }
};

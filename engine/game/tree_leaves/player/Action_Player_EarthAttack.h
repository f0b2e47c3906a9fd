#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

class Audio;

// The Earth attack on the ground: holding the attack charges (0 to 100 over "ChargeLength" seconds,
// the wind-up then the charged cycle, the body standing); letting go slides the player the way it
// faces at AttackVelocity x 0.05 x charge + 50 units a second for charge% of "AttackTimer" seconds,
// never less than 0.25 s. A hit ends the slide at once. After a release the attack rests for
// "AttackCDDelay" seconds; meanwhile it reports Success but keeps its stored result.
struct Action_Player_EarthAttack : PlayerLeaf {
    float mAttackVelocity = 0.0f;
    float mAttackTimer = 0.0f;
    float mChargeLength = 0.0f;
    float mCooldownDelay = 0.0f;
    float mManaCost = 0.0f;
    std::string mSlideSound;
    std::string mChargedSound;
    std::string mChargingSound;
    std::string mChargeFinishCue;

    float mSlideCountdown = 0.0f;
    // A slide was released and has not ended yet: a countdown that lands exactly on 0 ends it too.
    bool mSliding = false;
    float mCharge = 0.0f;
    bool mCharged = false;
    float mCooldown = 0.0f;
    // Charging sounds started and not yet stopped.
    int mChargingSounds = 0;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_EarthAttack"; }

private:
    void Charge(PlayerParts& parts, Audio* audio);
    void Release(PlayerParts& parts, Audio* audio);
    void EndSlide(PlayerParts& parts, Audio* audio);
};

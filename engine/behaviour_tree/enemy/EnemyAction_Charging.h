#pragma once
#include "behaviour_tree/enemy/EnemyNode.h"

// The charge before a strike: the enemy stands, faces the player and plays "Charge_Attack"
// stretched to the charge time, with the "VFX_EnemyCharge" effect riding along for as long. Once the
// cycle has given way to another, the node fails once: the charge is over. The charge time is
// handed in by the parent (the action timer's "Delay"); without one, or with one that is not a
// positive number of seconds, it is one second.
struct EnemyAction_Charging : EnemyLeaf {
    static constexpr float kDefaultChargeTime = 1.0f;

    float mChargeTime = kDefaultChargeTime;
    bool mCharging = false;

    void Init() override { mCharging = false; }
    BranchStatus Tick() override;
    void Shutdown() override {}
    // `value` points to the charge time, a float in seconds.
    void SetValue(void* value) override;
    std::string_view GetName() const override { return "EnemyAction_Charging"; }

private:
    void SpawnEffect(EnemyParts& parts);
};

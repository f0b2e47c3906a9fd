#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"
#include "game/tree_leaves/enemy/KeptEffect.h"

// The charge before a strike: the enemy stands, faces the player and plays "Charge_Attack"
// stretched to the charge time, with the "VFX_EnemyCharge" effect riding along for as long. Once the
// cycle has given way to another, the node fails once: the charge is over. The charge time is
// handed in by the parent (the action timer's "Delay"); without one, or with one that is not a
// positive number of seconds, it is one second. The effect is built once, on the first charge, and
// kept with the enemy: each later charge restarts it.
struct EnemyAction_Charging : EnemyLeaf {
    static constexpr float kDefaultChargeTime = 1.0f;

    float mChargeTime = kDefaultChargeTime;
    bool mCharging = false;

    void Init() override { mCharging = false; }
    BranchStatus Tick() override;
    // The kept effect goes with the node: a showing one once its particles have run out, or its ride's
    // lifetime, whichever comes first.
    void Shutdown() override;
    // `value` points to the charge time, a float in seconds.
    void SetValue(void* value) override;
    std::string_view GetName() const override { return "EnemyAction_Charging"; }

private:
    // Starts the charge effect on the enemy: the kept one restarted, or else one built now and kept.
    void SpawnEffect(EnemyParts& parts);
    // Builds the effect idle, riding along with the enemy for as long as it is kept; its emitter, or
    // null when the effect has none.
    ParticleEmitter* KeepEffect(EnemyParts& parts);

    KeptEffect mEffect;
};

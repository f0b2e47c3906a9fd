#pragma once

#include "game/tree_leaves/player/PlayerAttack.h"

class ECS;

// The Flare's super-attack, started by an attack press: it costs half the mana pool, slows the
// clock and floats the player (no gravity) through a half-second wind-up and a hold of "ChargeDelay"
// real seconds; then three barrages fire together, a wave each "AttackDelay" seconds, "AttackMax"
// waves each: lightning volleys at the enemy in view, fireballs ahead, and a row of earth spikes
// along the floor that ends at a wall or a gap. The attack ends on the first barrage to finish and
// then rests "AttackCDDelay" seconds.
struct Action_Player_FlareAttack : VolleyLeaf {
    float mChargeDelay = 0.0f;

    bool mActive = false;
    float mCooldown = 0.0f;
    float mHoldCountdown = 0.0f;
    float mLightningDelay = 0.0f;
    float mFireballDelay = 0.0f;
    float mSpikeDelay = 0.0f;
    int mLightningWaves = 0;
    int mFireballWaves = 0;
    int mSpikeWaves = 0;
    bool mFloorFound = false;
    bool mSpikesStopped = false;
    int mSpikeColumn = 0;
    int mSpikeRow = 0;
    int mSpikeDirection = 0;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_FlareAttack"; }

private:
    // False when the player has no mana pool to pay with.
    bool Start(PlayerParts& parts, ECS& ecs);
    // The end after the barrages: Stop, then the rest.
    void Finish(PlayerParts& parts);
    // Gravity back on, the barrages' delays, waves and spike state cleared.
    void Stop(PlayerParts& parts);
    // One call of a barrage: true once it has fired its waves and reports finished.
    template <class Wave>
    bool Barrage(float& delay, int& waves, Wave fire);
    void LightningWave(PlayerParts& parts, ECS& ecs);
    void FireballWave(PlayerParts& parts, ECS& ecs);
    // The spike barrage looks for the floor under the player on every call until it has found it.
    bool SpikeBarrage(PlayerParts& parts, ECS& ecs);
    void FindFloor(PlayerParts& parts);
    void SpikeWave(PlayerParts& parts, ECS& ecs);
    unsigned ChooseTarget(PlayerParts& parts, ECS& ecs);

    MissingNote mNoMana;
};

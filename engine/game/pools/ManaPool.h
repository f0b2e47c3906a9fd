#pragma once
#include "game/pools/Pool.h"

// The player's mana. While the player is in Flare it drains by "ManaGain/Second" each second; with
// the debug option on, releasing M fills it.
class ManaPool : public Pool {
public:
    explicit ManaPool(unsigned entityId) : Pool(entityId, ::PoolType::Mana) {}

    static std::string_view TypeName() { return "ManaPool"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ManaPool(*this); }

    // The Pool keys, then "ManaGain/Second" and "ManaExhaustionLength".
    void Read(rapidjson::Value& object) override;
    void onUpdate(float dt) override;

    // x truncated toward zero, kept within 0..max (max truncated). Reaching 0 (re)starts the
    // exhaustion timer at the exhaustion length; the pool only sets that timer.
    void SetCurr(float x);

    float DrainRate() const { return mDrainRate; }
    float ExhaustionLength() const { return mExhaustionLength; }
    float ExhaustionTimer() const { return mExhaustionTimer; }

protected:
    void WriteOwnKeys(PrettyWriter& writer) const override;

private:
    float mDrainRate = 0.0f;
    float mExhaustionLength = 0.0f;
    float mExhaustionTimer = -1.0f;
    bool mMissingPlayerReported = false;
};

#pragma once
#include <string>

#include "core/ModableStat.h"
#include "game/pools/Pool.h"

// A unit's shield, with its recharge time and the names of its four sound events. Refilling it by
// the -1 rule stops its charge loop.
class ShieldPool : public Pool {
public:
    explicit ShieldPool(unsigned entityId) : Pool(entityId, ::PoolType::Shield) {}
    // Copies keep the modifier's value but none of its modifiers.
    ShieldPool(const ShieldPool&) = default;
    ShieldPool& operator=(const ShieldPool&) = default;

    static std::string_view TypeName() { return "ShieldPool"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new ShieldPool(*this); }

    // The Pool keys, then "regenTime" and the four sound-event names.
    void Read(rapidjson::Value& object) override;
    void onInit() override { Current() = 1.0f; }
    // Posts the stop-charge-loop event on the universal emitter.
    void onExit() override;

    // Regen timer = the modifier's value x the recharge time.
    void SetRegenTimer() { mRegenTimer = mRegenTimeModifier.Value() * mRechargeTime; }
    float ShieldRegenTimer() const { return mRegenTimer; }
    float RechargeTime() const { return mRechargeTime; }
    ModableStat<float>& GetRegenTimeModifier() { return mRegenTimeModifier; }

    std::string ShieldBreakSFX() const { return mBreakSound; }
    const char* ShieldReadySFX() const { return mReadySound.c_str(); }
    const char* ShieldChargeLoop() const { return mChargeLoopSound.c_str(); }
    const char* StopShieldChargeLoop() const { return mStopChargeLoopSound.c_str(); }

protected:
    void WriteOwnKeys(PrettyWriter& writer) const override;

private:
    float mRegenTimer = 0.0f;
    float mRechargeTime = 0.0f;
    ModableStat<float> mRegenTimeModifier{1.0f};
    std::string mBreakSound;
    std::string mReadySound;
    std::string mChargeLoopSound;
    std::string mStopChargeLoopSound;
};

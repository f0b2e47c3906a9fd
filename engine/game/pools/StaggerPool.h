#pragma once
#include "game/pools/Pool.h"

// How far a unit is staggered. Every gain goes through PoolCurr(), which restarts the delay; once
// the delay has run out the value decays by "Rate" per second.
class StaggerPool : public Pool {
public:
    explicit StaggerPool(unsigned entityId) : Pool(entityId, ::PoolType::Health) {}
    // A copy starts with no delay running.
    StaggerPool(const StaggerPool& other) : Pool(other), mDelay(other.mDelay), mRate(other.mRate) {}
    StaggerPool& operator=(const StaggerPool& other);

    static std::string_view TypeName() { return "StaggerPool"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new StaggerPool(*this); }

    // The Pool keys, then "Delay" and "Rate".
    void Read(rapidjson::Value& object) override;
    void onInit() override;
    void onUpdate(float dt) override;

    // Restarts the delay, then clamps like Pool::PoolCurr.
    float& PoolCurr() override;
    using Pool::PoolCurr;

    float DelayTimer() const { return mDelayTimer; }
    float Delay() const { return mDelay; }
    float Rate() const { return mRate; }

protected:
    void WriteOwnKeys(PrettyWriter& writer) const override;

private:
    float mDelayTimer = 0.0f;
    float mDelay = 0.0f;
    float mRate = 0.0f;
};

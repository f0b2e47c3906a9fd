#pragma once
#include "game/pools/Pool.h"

// A unit's health. A pool refilled by the -1 rule (a pool read without "Start" at its first update)
// ends at 1: content gives every health pool a "Start".
class HealthPool : public Pool {
public:
    explicit HealthPool(unsigned entityId) : Pool(entityId, ::PoolType::Health) {}

    static std::string_view TypeName() { return "HealthPool"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new HealthPool(*this); }

    void onInit() override { Current() = 1.0f; }
};

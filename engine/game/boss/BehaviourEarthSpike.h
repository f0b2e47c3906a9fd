#pragma once
#include <string_view>

#include "game/boss/StationarySpell.h"

// Spikes the boss raises from the ground: they wind up, strike, hold their last attack frame for
// their life time (which starts once "Attack" has run) and end with "Death".
class BehaviourEarthSpike : public StationarySpell {
public:
    explicit BehaviourEarthSpike(unsigned entityId) : StationarySpell(entityId) {}

    static std::string_view TypeName() { return "BehaviourEarthSpike"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourEarthSpike(*this); }

    void onInit() override { WindUp(); }
    void onUpdate(float dt) override;
};

#pragma once
#include <string_view>

#include "game/boss/StationarySpell.h"

// Traps of lightning the boss sets down: each lives a whole number of seconds drawn at its start,
// from 3 up to its configured life time, counted from the end of its windup; while it dies it no
// longer hurts.
class BehaviourLightningTraps : public StationarySpell {
public:
    // The shortest life a trap draws, in seconds.
    static constexpr int kShortestLife = 3;

    explicit BehaviourLightningTraps(unsigned entityId) : StationarySpell(entityId) {}

    static std::string_view TypeName() { return "BehaviourLightningTraps"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourLightningTraps(*this); }

    // Draws the life time (a configured life below 3 counts as 3), then winds up.
    void onInit() override;
    void onUpdate(float dt) override;

private:
    bool mLifeFault = false;
};

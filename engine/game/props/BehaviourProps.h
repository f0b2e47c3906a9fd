#pragma once
#include <string_view>

#include "game/Behaviour.h"

// A breakable prop such as a vase. The player's attack release, dash and dodge (and the impact frames
// of its air attack), fireballs, the lightning beam and the wisp break it: it shows its broken
// picture, flashes for "Timer" seconds, then disappears and may leave a flask (ItemDrops).
class BehaviourProps : public Behaviour {
public:
    explicit BehaviourProps(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Pickup) {}

    static std::string_view TypeName() { return "BehaviourProps"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourProps(*this); }

    // The Behaviour keys, then "Timer" (a number). A layer file of an older kind holds the component
    // twice, once with the states and once with the timer: each object reads only the keys it has.
    void Read(rapidjson::Value& object) override;
    // One object: "type", "Curr" -1, "Next" 0, "Timer".
    void Write(PrettyWriter& writer) const override;
    void Shutdown() override { onExit(); }

    void onInit() override { SubscribeEvent(); }
    void onUpdate(float dt) override;
    void onExit() override { UnSubscribeEvent(); }
    // The break.
    void OnHurtBoxCollide(Collider* other) override;

    float Timer() const { return mTimer; }
    float BreakCountdown() const { return mBreakCountdown; }
    bool Broken() const { return mBroken; }

private:
    // True when the contact's entity breaks a prop: the player in a breaking move, or a fireball,
    // lightning beam or wisp.
    bool Breaks(Collider& other);
    void Report(std::string_view what);

    float mBreakCountdown = 0.0f;
    float mTimer = 0.0f;
    bool mBroken = false;
    bool mFaultReported = false;
};

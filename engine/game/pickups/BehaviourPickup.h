#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// A collectable: an element rune (unlocks Fire, Lightning or Earth), the Flare rune (unlocks the
// Flare and fills the mana), or a health or mana flask left by a drop. The first contact of the
// player collects it. Runes play the player's "PickUp" and their own "Unlocked" and are removed when
// that has run; flasks bob while they wait; any pickup with a "Timer" removes itself when it runs out.
class BehaviourPickup : public Behaviour {
public:
    explicit BehaviourPickup(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Pickup) {}

    static std::string_view TypeName() { return "BehaviourPickup"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourPickup(*this); }

    // The Behaviour keys, then "Timer" (a number) and "PickupType" ("EarthRune", "FireRune",
    // "LightningRune", "FlareRune", "Mana" or "Health"; any other text changes nothing). A layer file
    // of an older kind holds the component twice, once with the states and once with the rest: each
    // object reads only the keys it has.
    void Read(rapidjson::Value& object) override;
    // One object: "type", "Curr" -1, "Next" 0, "Timer", "PickupType".
    void Write(PrettyWriter& writer) const override;
    void Shutdown() override { onExit(); }

    // The timer starts again, and the pickup listens to its collider.
    void onInit() override;
    void onUpdate(float dt) override;
    void onExit() override { UnSubscribeEvent(); }
    // The collection.
    void OnCollide(Collider* other) override;

    const std::string& Kind() const { return mKind; }
    const std::string& PickupType() const { return mPickupType; }
    int Element() const { return mElement; }
    float Timer() const { return mTimer; }
    float Countdown() const { return mCountdown; }
    bool Collected() const { return mCollected; }

private:
    // Lowers the countdown by the frame time; at 0 or below the pickup is removed.
    void CountDown(float dt);
    void CollectRune(Collider& other);
    // A flask or the Flare rune goes at once: its particles, if any, finish first.
    void RemoveNow();
    void Report(std::string_view what);

    std::string mKind;
    std::string mPickupType;
    int mElement = 0;
    float mTimer = 0.0f;
    float mCountdown = 0.0f;
    bool mCollected = false;
    float mBobPhase = 0.0f;
    bool mFaultReported = false;
};

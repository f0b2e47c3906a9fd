#pragma once
#include <string_view>

#include "game/Behaviour.h"

// A short-lived shock wave: the entity's hurt box becomes a circle that grows from "Radius" to
// "MaxRange" at "Rate" (a share of the max range per second), pushes every enemy it touches away
// from its centre and marks it hurt, and removes its entity once it has reached its max range. Its
// animation runs once over "Time" in "Frame" frames.
class BehaviourRadialForce : public Behaviour {
public:
    explicit BehaviourRadialForce(unsigned entityId) : Behaviour(entityId, BehaviourType::RadialForce) {}
    BehaviourRadialForce(const BehaviourRadialForce&) = default;
    BehaviourRadialForce& operator=(const BehaviourRadialForce&) = default;

    static std::string_view TypeName() { return "BehaviourRadialForce"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourRadialForce(*this); }
    // Writes a copy of this wave into `place`.
    void CopyInto(BehaviourRadialForce& place) const { place = *this; }

    // The state keys, then "MaxRange", "Magnitude", "Radius", "Time", "Frame" (an integer) and
    // "Rate"; a key of the wrong type is reported in one line and kept.
    void Read(rapidjson::Value& object) override;
    // "type", the state keys and the six values.
    void Write(PrettyWriter& writer) const override;
    void Shutdown() override { onExit(); }

    // Subscribes the hurt box and plays the entity's animation once over the time.
    void onInit() override;
    void onUpdate(float dt) override;
    void onExit() override { UnSubscribeEvent(); }
    // Pushes an "Enemy" with an enemy behaviour away from the centre and marks it hurt.
    void OnHurtBoxCollide(Collider* other) override;

    // The transformation's wave lasts half a second.
    void SetHalfSecond() { mTime = 0.5f; }

    float Radius() const { return mRadius; }
    float Magnitude() const { return mMagnitude; }
    float MaxRange() const { return mMaxRange; }
    float Time() const { return mTime; }
    float Rate() const { return mRate; }
    int FrameCount() const { return mFrameCount; }

private:
    float mRadius = 0.0f;
    float mMagnitude = 0.0f;
    float mMaxRange = 0.0f;
    float mTime = 0.0f;
    float mRate = 0.0f;
    int mFrameCount = 0;

    bool mColliderFault = false;
    bool mFrameFault = false;
    bool mContactFault = false;
};

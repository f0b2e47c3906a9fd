#pragma once
#include <string_view>

#include "core/vector2D.h"
#include "game/Behaviour.h"

// A short-lived shake: every frame it displaces the main camera by a random offset whose length
// follows an elastic easing of the elapsed share, on top of wherever the camera is that frame; once
// its duration is over it puts the camera back and removes its entity. With the "screenShake" option
// off it still lives out its duration but leaves the camera alone.
class BehaviourScreenShake : public Behaviour {
public:
    explicit BehaviourScreenShake(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::ScreenEffect) {}
    BehaviourScreenShake(const BehaviourScreenShake& other);
    BehaviourScreenShake& operator=(const BehaviourScreenShake& other);

    static std::string_view TypeName() { return "BehaviourScreenShake"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourScreenShake(*this); }

    // The Behaviour keys, then "duration", "magnitude" and "IsPersistent".
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    // Restores the post effects and puts the camera back on its base position.
    void Shutdown() override;

    void onInit() override;
    void onUpdate(float dt) override;
    void OnEnvironmentCollide(Collider*) override {}

    // 0 at 0, 1 at 1, otherwise 2^(-10 t) sin((10 t - 0.75) 2) + 1.
    static float Easing(float t);

    float Duration() const { return mDuration; }
    void SetDuration(float seconds) { mDuration = seconds; }
    float Elapsed() const { return mElapsed; }
    float Magnitude() const { return mMagnitude; }
    bool Persistent() const { return mPersistent; }

private:
    float mDuration = 0.0f;
    vector2D mBase;
    float mElapsed = 0.0f;
    float mMagnitude = 0.0f;
    bool mPersistent = false;
};

#pragma once
#include <string>
#include <string_view>

#include "core/vector2D.h"
#include "game/boss/BehaviourBossAbility.h"

// A bolt of fire the boss throws at the point where the player stood when it was cast. It homes on
// that point, harder as its homing timer runs down, flies straight once within 100 units, and ends
// with "Death" on arrival (within 50), when it stands still, when its life time (which runs once the
// homing is over) is spent, or on a hit.
class BehaviourFireVolley : public BehaviourBossAbility {
public:
    explicit BehaviourFireVolley(unsigned entityId) : BehaviourBossAbility(entityId) {}
    // Copies everything but the target, which the casting leaf sets.
    BehaviourFireVolley(const BehaviourFireVolley& other);
    BehaviourFireVolley& operator=(const BehaviourFireVolley& other);

    static std::string_view TypeName() { return "BehaviourFireVolley"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourFireVolley(*this); }

    // The base keys, then "speed", "lifeTime", "homingtimer" (numbers) and "SFX_AttackSequence".
    void Read(rapidjson::Value& object) override;
    // The base keys and "speed", "lifeTime", "homingtimer", "SFX_AttackSequence".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    // "Idle" and the attack sound.
    void onInit() override;
    void onUpdate(float dt) override;
    void onExit() override {}
    void OnCollide(Collider*) override {}
    // The hit; when it started "Death", the attack sound stops.
    void OnHurtBoxCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}

    void SetTarget(const vector2D& target) { mTarget = target; }
    const vector2D& GetTarget() const { return mTarget; }
    float GetLifetime() const { return mLifetime; }
    float HomingTimer() const { return mHomingTimer; }
    float Speed() const { return mSpeed; }
    const std::string& AttackSound() const { return mAttackSound; }

private:
    // "Death" from the start and the attack sound stopped.
    void Burst(Animator& animator);

    vector2D mTarget;
    float mLifetime = 0.0f;
    float mHomingTimer = 0.0f;
    float mSpeed = 0.0f;
    std::string mAttackSound;
    bool mBodyFault = false;
};

#pragma once
#include <string>
#include <string_view>

#include "core/vector2D.h"
#include "game/ability/BehaviourAbility.h"

// A small shot the wisp fires for the Powerless player: it steers towards its target enemy, harder as
// its homing timer runs down, wanders in a random direction once the target is gone, hits through the
// base, gives the player its mana gain when it hits the boss, and ends with its "Death" animation
// while its particles run out.
class BehaviourWispVolley : public BehaviourAbility {
public:
    explicit BehaviourWispVolley(unsigned entityId) : BehaviourAbility(entityId) {}
    // Copies everything but the target, which the wisp attack sets.
    BehaviourWispVolley(const BehaviourWispVolley& other);
    BehaviourWispVolley& operator=(const BehaviourWispVolley& other);

    static std::string_view TypeName() { return "BehaviourWispVolley"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourWispVolley(*this); }

    // The base keys, then "speed", "lifeTime", "homingtimer" (numbers) and "SFX_Attack" (a string).
    void Read(rapidjson::Value& object) override;
    // The base keys and "speed", "lifeTime", "homingtimer", "SFX_Attack".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    // "Idle" and the attack sound on the entity's own sound object.
    void onInit() override;
    void onUpdate(float dt) override;
    void OnHurtBoxCollide(Collider* other) override;

    // The enemy to home on (0 for none). A target whose id later holds another entity counts as gone.
    void SetTarget(unsigned entityId);
    unsigned Target() const { return mTarget; }
    float GetLifetime() const { return mLifetime; }
    // 0 or 0.3 seconds.
    void SetLifetime(bool shortLife) { mLifetime = shortLife ? kShortLife : 0.0f; }
    void CountDownLifetime(float dt);
    float HomingTimer() const { return mHomingTimer; }
    float& Speed() { return mSpeed; }
    const vector2D& WanderDirection() const { return mWander; }
    const std::string& AttackSound() const { return mAttackSound; }

    static constexpr float kShortLife = 0.3f;

private:
    // The direction to steer in this frame; drops a target that is gone.
    vector2D SteeringDirection();
    // "Death", and the emitter stops spawning and ends the entity once its particles are gone.
    void Finish();
    void StopEmitter();

    unsigned mTarget = 0;
    unsigned mTargetSerial = 0;
    float mLifetime = 0.0f;
    float mHomingTimer = 0.0f;
    float mSpeed = 0.0f;
    std::string mAttackSound;
    vector2D mWander;
    bool mBodyFault = false;
    bool mEmitterFault = false;
};

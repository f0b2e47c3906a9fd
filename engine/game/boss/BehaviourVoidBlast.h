#pragma once
#include <string>
#include <string_view>

#include "core/vector2D.h"
#include "game/boss/BehaviourBossAbility.h"
#include "game/level/NamedEntity.h"

// A ball of void the boss launches from its dark wisp. It hunts the "Player", harder as its life
// time runs down; once within 100 units it has arrived for good, keeps its last velocity and swells
// from 50 to 200 units over its spell timer, then bursts ("Death").
class BehaviourVoidBlast : public BehaviourBossAbility {
public:
    static constexpr float kSmallest = 50.0f;
    static constexpr float kLargest = 200.0f;

    explicit BehaviourVoidBlast(unsigned entityId) : BehaviourBossAbility(entityId) {}
    BehaviourVoidBlast(const BehaviourVoidBlast& other);
    BehaviourVoidBlast& operator=(const BehaviourVoidBlast& other);

    static std::string_view TypeName() { return "BehaviourVoidBlast"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourVoidBlast(*this); }

    // The base keys, then "speed", "lifeTime", "spelltimer" (numbers), "SFX_Spawn" and "SFX_Hit".
    void Read(rapidjson::Value& object) override;
    // The base keys and "speed", "lifeTime", "spelltimer", "SFX_Spawn", "SFX_Hit".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    // "Idle" and the spawn sound.
    void onInit() override;
    void onUpdate(float dt) override;
    void onExit() override {}
    void OnCollide(Collider*) override {}
    void OnHurtBoxCollide(Collider* other) override { Hit(other); }
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}

    void SetTarget(const vector2D& target) { mTarget = target; }
    const vector2D& GetTarget() const { return mTarget; }
    float GetLifetime() const { return mLifetime; }
    float SpellTimer() const { return mSpellTimer; }
    float Speed() const { return mSpeed; }
    bool Arrived() const { return mArrived; }
    const std::string& SpawnSound() const { return mSpawnSound; }
    const std::string& HitSound() const { return mHitSound; }

private:
    // One frame of swelling; true once the blast is at its largest.
    bool Swell(float dt, Transform& transform);

    vector2D mTarget;
    float mLifetime = 0.0f;
    float mSpellTimer = 0.0f;
    float mSpeed = 0.0f;
    std::string mSpawnSound;
    std::string mHitSound;
    bool mArrived = false;
    NamedEntity mPlayer{"Player"};
    bool mBodyFault = false;
    bool mPlayerFault = false;
    bool mTimerFault = false;
};

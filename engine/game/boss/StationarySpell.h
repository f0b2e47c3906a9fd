#pragma once
#include <string>

#include "game/boss/BehaviourBossAbility.h"

class Animation;

// What the two spells that stay where they are spawned share (earth spike, lightning trap): a life
// time, a spawn sound that runs while the spell stands and a hit sound. They wind up ("Windup"),
// strike ("Attack"), stay for their life time and end with "Death".
class StationarySpell : public BehaviourBossAbility {
public:
    explicit StationarySpell(unsigned entityId) : BehaviourBossAbility(entityId) {}
    StationarySpell(const StationarySpell&) = default;
    StationarySpell& operator=(const StationarySpell&) = default;

    // The base keys, then "lifeTime" (a number), "SFX_Spawn" and "SFX_Hit" (strings).
    void Read(rapidjson::Value& object) override;
    // The base keys and "lifeTime", "SFX_Spawn", "SFX_Hit".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    void onExit() override {}
    void OnCollide(Collider*) override {}
    // The hit; when it started "Death", the spawn sound stops and the hit sound plays once.
    void OnHurtBoxCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}
    void OnPlatformCollide(Collider*) override {}

    float GetLifetime() const { return mLifetime; }
    const std::string& SpawnSound() const { return mSpawnSound; }
    const std::string& HitSound() const { return mHitSound; }

protected:
    // "Windup" and the spawn sound.
    void WindUp();
    // A finished "Death" marks the entity for destruction (its particles may still run out).
    void EndCheck(Animator& animator, Animation& animation);

    float mLifetime = 0.0f;
    std::string mSpawnSound;
    std::string mHitSound;
};

#pragma once
#include <string>
#include <string_view>

#include "game/ability/BehaviourAbility.h"

// A fireball thrown by the player: flies straight with its flight sound, hits enemies, dies on
// enemies, vases, fire and lightning arrows and the tile map, and ends with its "Death" animation.
class BehaviourFireball : public BehaviourAbility {
public:
    explicit BehaviourFireball(unsigned entityId) : BehaviourAbility(entityId) {}
    // Copies everything but the direction, which the thrower sets.
    BehaviourFireball(const BehaviourFireball& other);
    BehaviourFireball& operator=(const BehaviourFireball& other);

    static std::string_view TypeName() { return "BehaviourFireball"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourFireball(*this); }

    // The base keys, then "speed", "lifeTime" (numbers) and "SFX_Flying" (a string).
    void Read(rapidjson::Value& object) override;
    // The base keys and "speed", "lifeTime", "SFX_Flying".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    // "Idle", the flight sound, and the art (drawn facing left) mirrored when flying right.
    void onInit() override;
    // Flight, "Death" with the flight sound stopped once spent (also when the hit started "Death"
    // already), the end check and the lifetime.
    void onUpdate(float dt) override;
    void OnHurtBoxCollide(Collider* other) override;
    // Runs on a collision worker: the tile response, then the fireball is spent. Its "Death" and the
    // end of its flight sound follow on the main thread at the next update.
    void OnPlatformCollide(Collider* own) override;

    void SetDirection(int direction) { mDirection = direction; }
    int Direction() const { return mDirection; }
    void CountDownLifetime(float dt) { BehaviourAbility::CountDownLifetime(mLifetime, dt); }
    float& Lifetime() { return mLifetime; }
    float& Speed() { return mSpeed; }
    bool Spent() const { return mSpent; }
    const std::string& FlightSound() const { return mFlightSound; }

private:
    // Stops where it is and dies.
    void Stop();

    float mLifetime = 0.0f;
    float mSpeed = 0.0f;
    int mDirection = 1;
    bool mSpent = false;
    bool mFlightStopped = false;
    std::string mFlightSound;
    bool mArrowFault = false;
};

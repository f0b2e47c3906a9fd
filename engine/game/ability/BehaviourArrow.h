#pragma once
#include <string>
#include <string_view>

#include "game/ability/BehaviourAbility.h"

// An arrow shot by a ranged enemy at the player: flies straight, shows its shooter's element in its
// animation names, hurts and pushes the player, and dies on fireballs, on the tile map and at the end
// of its lifetime.
class BehaviourArrow : public BehaviourAbility {
public:
    explicit BehaviourArrow(unsigned entityId) : BehaviourAbility(entityId) {}
    // Copies everything but the direction and the element name, which the shooter sets.
    BehaviourArrow(const BehaviourArrow& other);
    BehaviourArrow& operator=(const BehaviourArrow& other);

    static std::string_view TypeName() { return "BehaviourArrow"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourArrow(*this); }

    // The base keys, then "speed" and "lifeTime".
    void Read(rapidjson::Value& object) override;
    // The base keys and "speed", "lifeTime".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    // The element name followed by "_Idle", and the art mirrored when flying right.
    void onInit() override;
    // Flight, "Death" once spent, the end check and the lifetime.
    void onUpdate(float dt) override;
    // Hurts a "Player"; dies on a "Fireball" unless it is a Lightning arrow.
    void OnHurtBoxCollide(Collider* other) override;
    // Runs on a collision worker: the tile response, then the arrow is spent; its "Death" starts on the
    // main thread at the next update.
    void OnPlatformCollide(Collider* own) override;

    void SetDirection(int direction) { mDirection = direction; }
    int Direction() const { return mDirection; }
    void SetElementName(std::string name) { mElementName = std::move(name); }
    const std::string& ElementName() const { return mElementName; }
    void CountDownLifetime(float dt) { BehaviourAbility::CountDownLifetime(mLifetime, dt); }
    float& Lifetime() { return mLifetime; }
    float& Speed() { return mSpeed; }
    bool Spent() const { return mSpent; }

    // Force per unit of direction that an arrow gives the player it hits.
    static constexpr float kKnockback = 10000.0f;

private:
    // The player behind the contact takes the arrow's damage and push.
    void HitPlayer(Collider& contact);
    void Stop();

    float mLifetime = 0.0f;
    float mSpeed = 0.0f;
    int mDirection = 1;
    std::string mElementName;
    bool mSpent = false;
    bool mPlayerFault = false;
};

#pragma once
#include <string_view>

#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"
#include "game/unit/BehaviourUnit.h"

class BehaviourPlayer;

// Base of the player's attack entities (fireball, lightning beam, wisp, wisp volley) and of the
// enemies' arrow: the four numbers of an attack, the standard hit on an enemy through its hurt box,
// and the steps every projectile shares (straight flight, the lifetime countdown and the end check).
class BehaviourAbility : public Behaviour {
public:
    using Elements = BehaviourUnit::Elements;
    using AttackData = BehaviourUnit::AttackData;

    explicit BehaviourAbility(unsigned entityId);
    BehaviourAbility(const BehaviourAbility&) = default;
    BehaviourAbility& operator=(const BehaviourAbility&) = default;

    static std::string_view TypeName() { return "BehaviourAbility"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourAbility(*this); }

    // The state keys, then "damage", "stagger", "ManaGain" (numbers) and the element, an integer 0..4
    // under "element" or "Element". A missing key keeps the field; a wrong one is reported and kept.
    void Read(rapidjson::Value& object) override;
    // {"type", "damage", "stagger", "element", "ManaGain"}.
    void Write(PrettyWriter& writer) const override;
    // Connects the hit to the entity's hurt collider, when it has one.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }

    // The hit: an "Enemy" touched by the hurt collider takes this attack.
    void OnHurtBoxCollide(Collider* other) override;

    float& Damage() { return mDamage; }
    float& Stagger() { return mStagger; }
    float& ManaGain() { return mManaGain; }
    Elements GetElement() const { return mElement; }
    void SetElement(Elements element) { mElement = element; }

protected:
    // The base keys and their values, inside an object the caller has opened.
    void WriteBaseKeys(PrettyWriter& writer) const;
    // Starts the object with "type" and the base keys; the caller adds its own and ends it.
    void BeginWrite(PrettyWriter& writer) const;

    // Hands the attack to the enemy or boss behind `other`; see the hit's steps in the source.
    void Hit(Collider* other);
    // Velocity x = direction * speed, when the entity has a Physics.
    void FlyStraight(int direction, float speed);
    // Lowers a positive lifetime by dt; the frame it reaches 0 or less, "Death" starts.
    void CountDownLifetime(float& lifetime, float dt);
    // A finished "Death" marks the entity for destruction.
    void EndCheck();
    // "Death" without restart, unless it is already current. False without an Animator.
    bool PlayDeath();
    bool IsDying();
    // This layer's "Player" and its behaviour; null (with one line for this component) without them.
    BehaviourPlayer* FindPlayer();
    // The id of this layer's "Player", 0 when there is none.
    unsigned PlayerId();
    // One line for the first fault of its kind; `reported` keeps later ones quiet.
    void Report(bool& reported, std::string_view what) const;

    float mDamage = 0.0f;
    float mStagger = 0.0f;
    float mManaGain = 0.0f;
    Elements mElement = BehaviourUnit::Powerless;

private:
    NamedEntity mPlayer{"Player"};
    bool mPlayerFault = false;
    bool mTargetFault = false;
};

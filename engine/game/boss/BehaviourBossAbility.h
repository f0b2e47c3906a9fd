#pragma once
#include <string>
#include <string_view>

#include "core/vector2D.h"
#include "game/Behaviour.h"
#include "game/unit/BehaviourUnit.h"

class Animator;
class Audio;

// Base of the boss's spell entities (earth spike, lightning trap, fire volley, void blast): the spell's
// damage and element and its hit on the player. On the frames its animation marks as colliding, a
// touch of the player's hurt box costs the player health, knocks the player back (unless the player
// is Earth), starts the player's invulnerability and ends the spell with "Death". The hit goes to the
// player's pools directly, not through the player's own intake.
class BehaviourBossAbility : public Behaviour {
public:
    using Elements = BehaviourUnit::Elements;

    explicit BehaviourBossAbility(unsigned entityId);
    BehaviourBossAbility(const BehaviourBossAbility&) = default;
    BehaviourBossAbility& operator=(const BehaviourBossAbility&) = default;

    static std::string_view TypeName() { return "BehaviourBossAbility"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourBossAbility(*this); }

    // The state keys, then "damage" (a number) and the element, an integer 0..4 under "element" or
    // "Element". A missing key keeps the field; a wrong one is reported and kept.
    void Read(rapidjson::Value& object) override;
    // {"type", "damage", "element"}.
    void Write(PrettyWriter& writer) const override;
    // Connects the hit to the entity's hurt collider, when it has one.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }

    // The hit on the player; see the steps in the source.
    void OnHurtBoxCollide(Collider* other) override;

    float& Damage() { return mDamage; }
    Elements GetElement() const { return mElement; }
    void SetElement(Elements element) { mElement = element; }
    bool GetHit() const { return mHit; }
    // The animation runs "Death" now: the spell is bursting.
    static bool Dying(const Animator& animator);

protected:
    // Starts the object with "type" and the base keys; the caller adds its own and ends it.
    void BeginWrite(PrettyWriter& writer) const;
    // The hit; sets the hit flag when it starts the spell's "Death".
    void Hit(Collider* other);
    // The stop form of `sound` on the entity's Audio, when it has one and the name is not empty.
    void StopSound(Audio* audio, const std::string& sound);
    // `sound` as an active sound that a later stop may end (interruptible).
    void StartSound(Audio* audio, const std::string& sound);
    // The steering strength of the flying spells for a countdown c: 0 at c = 2, rising to about 0.345
    // at c = 0.
    static float HomingFactor(float countdown);
    // velocity += k (speed x direction - velocity).
    static void Steer(vector2D& velocity, const vector2D& direction, float speed, float k);
    // One line for the first fault of its kind; `reported` keeps later ones quiet.
    void Report(bool& reported, std::string_view what) const;

    float mDamage = 0.0f;
    Elements mElement = BehaviourUnit::Powerless;
    // A hit started "Death"; the spells play their hit sound once and clear it.
    bool mHit = false;

private:
    bool mPlayerFault = false;
    bool mSpellFault = false;
};

#pragma once
#include <cstdint>
#include <string_view>

#include "core/Action.h"
#include "game/Behaviour.h"

class ElementMultipliers;

// Base of every behaviour that fights: the player, the enemies and the boss. It holds the element
// vocabulary, the attack record an attacker hands to a defender, the two attack-intake slots, a hurt
// flag, the movement speed and the death event.
class BehaviourUnit : public Behaviour {
public:
    // 0 Powerless, 1 Fire, 2 Lightning, 3 Earth, 4 Flare; 5 and above name no element.
    enum Elements : std::int32_t {
        Powerless = 0,
        Fire = 1,
        Lightning = 2,
        Earth = 3,
        Flare = 4,
    };

    // What an attacker hands to a defender's TakeAttack, before the defender's multipliers.
    struct AttackData {
        Elements element = Powerless;
        float damage = 0.0f;
        float stagger = 0.0f;
        float manaGain = 0.0f;
    };

    explicit BehaviourUnit(unsigned entityId);
    // Both copy the Behaviour fields, the hurt flag, the speed and the death event's callbacks.
    BehaviourUnit(const BehaviourUnit&) = default;
    BehaviourUnit& operator=(const BehaviourUnit&) = default;

    static std::string_view TypeName() { return "BehaviourUnit"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourUnit(*this); }

    // The state keys, then "speed" when it is a number (anything else is reported and ignored).
    void Read(rapidjson::Value& object) override;
    // {"type": Name(), "speed": speed}. Units with keys of their own write their whole object and
    // put the speed in with WriteSpeed.
    void Write(PrettyWriter& writer) const override;
    // The key "speed" and its value alone, inside an object the caller has opened.
    void WriteSpeed(PrettyWriter& writer) const;

    void Init() override { SubscribeEvent(); }
    // Unsubscribes the collision handlers and takes this unit out of the entity's tree blackboard,
    // so that no tree node keeps a pointer to a unit that is gone. Units that shut down more must
    // call this too.
    void Shutdown() override;

    // The two intake slots: empty here; enemies take attacks through the second.
    virtual void TakeAttack(Elements element, float damage, float stagger) {
        (void)element;
        (void)damage;
        (void)stagger;
    }
    virtual void TakeAttack(AttackData attack) { (void)attack; }

    // False without a HealthPool; otherwise clamps the pool's current value into 0..max (stored
    // back) and answers whether it is above 0.
    bool UnitIsAlive();
    bool UnitIsHurt() const { return mHurt; }
    void SetIsHurtFlag(bool hurt) { mHurt = hurt; }
    float& Speed() { return mSpeed; }
    // Raised by the subclasses with the entity id when the unit dies.
    Action<int>& DeathEvent() { return mDeathEvent; }

    // The multiplier of a stat kind (ElementStats::Kind) for an attack of `attacker` on a defender of
    // element `defender`. Leaves the table unchanged: a defender the table does not hold counts as
    // the default record, a kind or attacker a record does not hold as 0. Elements 5 and above give
    // 0 for the transform weight and 1 otherwise; a Powerless attack gives 1 for every kind.
    static float GetElementMultiplier(const ElementMultipliers& table, int kind, Elements defender, Elements attacker);

private:
    bool mHurt = false;
    float mSpeed = 0.0f;
    Action<int> mDeathEvent;
};

#pragma once
#include <string>
#include <string_view>

#include "game/ability/BehaviourAbility.h"

// The player's lightning beam: one reusable entity named "Lightning" per layer that the lightning
// attack switches on and places every frame. It hits through the base on every frame it touches an
// enemy, faces the player's side, switches itself off (stop of its crackle, light "Off", entity
// inactive) at the end of its "Death" animation, and dies when the player can no longer hold it.
class BehaviourLightning : public BehaviourAbility {
public:
    explicit BehaviourLightning(unsigned entityId) : BehaviourAbility(entityId) {}
    // Copies everything but the direction, which the attack sets every frame.
    BehaviourLightning(const BehaviourLightning& other);
    BehaviourLightning& operator=(const BehaviourLightning& other);

    static std::string_view TypeName() { return "BehaviourLightning"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourLightning(*this); }

    // The base keys, then "SFX_LightningCrackle" (a string).
    void Read(rapidjson::Value& object) override;
    // The base keys and "SFX_LightningCrackle".
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }

    void onInit() override;
    void onUpdate(float dt) override;
    void OnHurtBoxCollide(Collider* other) override { Hit(other); }
    // The beam ignores the tile map.
    void OnPlatformCollide(Collider*) override {}

    // Posts the crackle on the entity's own sound object; the attack calls it when it switches the
    // beam on.
    void PlayCrackleSFX();

    void SetDirection(int direction) { mDirection = direction; }
    int Direction() const { return mDirection; }
    const std::string& CrackleSound() const { return mCrackleSound; }

private:
    // At the end of "Death": the crackle stops, the light goes "Off", the entity goes inactive.
    void SwitchOff();

    int mDirection = 1;
    std::string mCrackleSound;
    bool mBodyFault = false;
    bool mCrackleFault = false;
};

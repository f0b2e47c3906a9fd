#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// A one-shot sound trigger: the first time a "Player" touches its collider it either sets a sound-engine
// state ("State") or posts a sound event on a named entity's sound object ("Event"), acting through that
// entity's Audio. Then it stays spent.
class BehaviourAudioTrigger : public Behaviour {
public:
    explicit BehaviourAudioTrigger(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::AudioTrigger) {}

    static std::string_view TypeName() { return "BehaviourAudioTrigger"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourAudioTrigger(*this); }

    // The Behaviour keys, then the five names, each when present.
    void Read(rapidjson::Value& object) override;
    // "type" and the five names; no states.
    void Write(PrettyWriter& writer) const override;
    bool operator==(const Behaviour& other) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void OnCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}

    bool Triggered() const { return mTriggered; }

private:
    std::string mEntityToEffectName;
    std::string mStateGroupName;
    std::string mSwitchToStateName;
    std::string mEventName;
    std::string mTriggerType;
    bool mTriggered = false;
};

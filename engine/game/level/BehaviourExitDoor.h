#pragma once
#include <string_view>

#include "game/Behaviour.h"

// A level's exit door. Each touch of the player hands its health and mana to the checkpoint module,
// to be carried into the next level; the first one opens the door (a sound and the open picture).
// After "OpenTime" seconds it closes again and, when it leads on, finishes the level.
class BehaviourExitDoor : public Behaviour {
public:
    explicit BehaviourExitDoor(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::ExitDoor) {}

    static std::string_view TypeName() { return "BehaviourExitDoor"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourExitDoor(*this); }

    // The Behaviour keys, then "OpenTime" (a number) and "LeadsToNextLevel" (true only for true).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnCollide(Collider* other) override;
    // The door is no unit: contacts with the map's environment cells leave it where it is.
    void OnEnvironmentCollide(Collider*) override {}

    bool Opened() const { return mOpened; }
    float OpenTime() const { return mOpenTime; }
    float Countdown() const { return mCountdown; }
    bool LeadsToNextLevel() const { return mLeadsToNextLevel; }

private:
    bool mOpened = false;
    float mOpenTime = 3.0f;
    float mCountdown = -1.0f;
    bool mLeadsToNextLevel = true;
};

#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// A tutorial trigger area: when the wisp flies into it and its order number is the wisp's current
// step or the next one, the wisp speaks its line (the gamepad line while a gamepad is connected), holds
// it while it stays within the area, takes its number as its step, the area's cut-scene starts when it
// names one, and the area goes. An area further ahead stays silent, and stays, until the hints before
// it have been spoken. The map fills the three values; the component has no JSON keys of its own.
class BehaviourTutorial : public Behaviour {
public:
    explicit BehaviourTutorial(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Unit) {}

    static std::string_view TypeName() { return "BehaviourTutorial"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourTutorial(*this); }

    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void OnCollide(Collider* other) override;
    void OnEnvironmentCollide(Collider*) override {}

    void SetLine(std::string line) { mLine = std::move(line); }
    void SetGamepadLine(std::string line) { mGamepadLine = std::move(line); }
    void SetOrderNumber(int number) { mOrderNumber = number; }
    int GetOrderNumber() const { return mOrderNumber; }
    std::string_view GetLine() const { return mLine; }
    std::string_view GetGamepadLine() const { return mGamepadLine; }

private:
    std::string mLine;
    std::string mGamepadLine;
    int mOrderNumber = 0;
};

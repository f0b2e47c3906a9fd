#pragma once
#include <string_view>

#include "game/Behaviour.h"

// A behaviour with no logic of its own: it gives its entity the base class's collider responses
// while its state machine is in a state. It subscribes when it enters a state and unsubscribes when
// it leaves it or shuts down.
class BehaviourShadow : public Behaviour {
public:
    explicit BehaviourShadow(unsigned entityId) : Behaviour(entityId, BehaviourType::Unit) {}

    static std::string_view TypeName() { return "BehaviourShadow"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourShadow(*this); }

    void Shutdown() override { onExit(); }
    void onInit() override { SubscribeEvent(); }
    void onExit() override { UnSubscribeEvent(); }
};

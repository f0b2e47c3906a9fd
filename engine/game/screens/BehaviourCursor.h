#pragma once
#include <string_view>

#include <glm/vec2.hpp>

#include "game/Behaviour.h"

// The on-screen cursor of the menus and the game. With a mouse only it sits on the mouse; with a
// gamepad either stick drives it through its Physics, the mouse can still take it over, and the
// gamepad's remembered cursor position follows it. It starts on one of the animations "0", "1", "2".
class BehaviourCursor : public Behaviour {
public:
    explicit BehaviourCursor(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Cursor) {}

    static std::string_view TypeName() { return "BehaviourCursor"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourCursor(*this); }

    void onInit() override;
    void onUpdate(float dt) override;

private:
    glm::vec2 mLastMouse{0.0f, 0.0f};
};

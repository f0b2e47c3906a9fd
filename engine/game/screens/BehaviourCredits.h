#pragma once
#include <string_view>
#include <vector>

#include "game/Behaviour.h"

// One line of the credits: it rises at 100 units a second and is removed once it has left the top of
// the window. The line that carries a splash screen stays, and once it has left the top and is the
// last credits line, it ends its splash screen (which fades it out and moves on). The roll runs only
// in a scene without a game camera (while the camera module has a camera "other").
class BehaviourCredits : public Behaviour {
public:
    explicit BehaviourCredits(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::Credits) {}

    static std::string_view TypeName() { return "BehaviourCredits"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourCredits(*this); }

    void Write(PrettyWriter& writer) const override;
    void Init() override { SubscribeEvent(); }
    void Shutdown() override { UnSubscribeEvent(); }

    void onUpdate(float dt) override;
    void OnEnvironmentCollide(Collider*) override {}

    // The window's height in window units for this frame (0 without a window).
    static float WindowHeight();

private:
    // The last credits line of the layer, when it is the only one left; 0 otherwise.
    unsigned OnlyCreditsLine(ECS& ecs);

    // Kept between frames, so that counting allocates nothing once warm.
    std::vector<unsigned> mIds;
};

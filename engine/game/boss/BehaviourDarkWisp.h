#pragma once
#include <string_view>

#include "core/vector2D.h"
#include "game/Behaviour.h"
#include "game/level/NamedEntity.h"

// A small companion that floats behind the "Boss" (32 units to the side it faces away from, 15 above
// it), bobbing gently and following it smoothly. The boss's void blasts start from it. It has no hit
// of its own and never leaves its first state.
class BehaviourDarkWisp : public Behaviour {
public:
    explicit BehaviourDarkWisp(unsigned entityId);
    BehaviourDarkWisp(const BehaviourDarkWisp& other);
    BehaviourDarkWisp& operator=(const BehaviourDarkWisp& other);

    static std::string_view TypeName() { return "BehaviourDarkWisp"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourDarkWisp(*this); }

    // {"type"} only: the wisp stores no settings.
    void Write(PrettyWriter& writer) const override;
    // Subscribes the collision handlers and places the wisp beside the boss at once.
    void Init() override;
    void Shutdown() override { UnSubscribeEvent(); }

    void onInit() override;
    // Bobs at its own rate even while time is slowed, and glides towards its place beside the boss
    // with game time; does nothing while time stands still.
    void onUpdate(float dt) override;

    float Phase() const { return mPhase; }

private:
    // The wisp's place beside the boss; false without a "Boss" (`anchor` is then the wisp's own
    // position).
    bool Anchor(vector2D& anchor);

    float mPhase = 0.0f;
    NamedEntity mBoss{"Boss"};
    bool mBodyFault = false;
};

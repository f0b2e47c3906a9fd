#pragma once
#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"

class Animation;
class Animator;
class HealthPool;
class Physics;
class ShieldPool;

// The boss's shield phase. While the shield holds it succeeds. A broken shield drops the boss to the
// ground ("Drop", "Land", then "Downed"); while it lies downed its child decides how long it stays
// there. When the child succeeds the boss drops an item, floats again and refills its shield over
// "timer" seconds (at once for a "timer" of 0 or less), succeeding meanwhile. A boss whose health is
// gone while downed announces its defeat (the cut-scene "BossDefeated", once) and fails from then on.
// With the debug option on, releasing K breaks the shield and releasing P empties shield and health.
struct BossAction_SetBossDowned : DecoratorBranch {
    // Seconds to refill the whole shield.
    float mTimer = 0.0f;
    bool mRecovering = false;
    bool mDefeatAnnounced = false;
    bool mFirstTick = true;
    // The shield never drops below this while it refills (-1 once it is full).
    float mRefillFloor = 0.0f;

    // The child, then "timer".
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    // The child with its status, "timer", the three flags and the refill floor.
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_SetBossDowned"; }

private:
    // The broken shield: fall, land, lie downed while the child runs.
    BranchStatus Downed(Animator& animator, Animation& animation, HealthPool& health, Physics& body);
    // Raises the shield towards its maximum; at the maximum the recovery ends.
    void Refill(ShieldPool& shield);
    // Drops an item where the boss lies and lets it float again.
    void GetUp(Physics& body);

    MissingNote mMissing;
    MissingNote mNoCutscenes;
};

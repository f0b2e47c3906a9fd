#pragma once
#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"

// The decorators that time the boss's actions.

// A cooldown after the child ran: once the child reports anything but Failure, the node waits "Delay"
// seconds (Running, the child not ticked) before it ticks the child again. A child's Failure is
// passed up at once, without a delay. Without a child: Failure.
struct BossTimer_ActionDelay : DecoratorBranch {
    float mDelay = 0.0f;
    float mTimer = 0.0f;

    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossTimer_ActionDelay"; }
};

// As BossTimer_ActionDelay, but Success while it waits, and a Running child is ticked again on the
// next tick (only a child's Success, or another finished result, starts the delay).
struct BossTimer_ActionDelay_Succeder : BossTimer_ActionDelay {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "BossTimer_ActionDelay_Succeder"; }
};

// Bounds an action in time. On its first tick it draws the action's length between the bounds of the
// boss's drawn action ("minSpellDelay"/"SpellDelay", "minHoverDelay"/"HoverDelay", else
// "minIdleDelay"/"IdleDelay") and reports Running while the time runs, ticking the child (a child's
// Failure ends the action on the next tick). When the time is up it resets its subtree and, after a
// spell cast, spends the cast spell and holds Running until "Attack_Release" has played out; then
// Success.
struct BossTimer_ActionTimer : DecoratorBranch {
    float mIdleDelay = 0.0f;
    float mSpellDelay = 0.0f;
    float mHoverDelay = 0.0f;
    float mMinIdleDelay = 0.0f;
    float mMinHoverDelay = 0.0f;
    float mMinSpellDelay = 0.0f;
    float mTimer = 0.0f;
    bool mStarted = false;

    void Read(rapidjson::Value& value) override;
    // Failure, with one line, without a boss unit, or without its Animator and Animation when a spell
    // cast ends.
    BranchStatus Tick() override;
    // The copy's timer is 0.
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossTimer_ActionTimer"; }

private:
    MissingNote mMissing;
};

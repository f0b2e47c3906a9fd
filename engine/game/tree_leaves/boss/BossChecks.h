#pragma once
#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"
#include "game/boss/BehaviourBoss.h"

// The conditions of the boss's tree: each ticks its child only while its condition holds, and fails
// otherwise. Without a boss unit, or without a component one needs, they fail (one line).

// Holds while the boss's drawn action is "Action"; the drawn action then becomes the active one.
struct Check_Boss_Action : DecoratorBranch {
    BehaviourBoss::BossState mAction = BehaviourBoss::BossState::Spellcast;

    // "Action" first, then the child.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_Boss_Action"; }

private:
    MissingNote mMissing;
};

// Holds while the boss faces the player side-on ("_Side"); a Failure of the child is reported as
// Success.
struct Check_Boss_CanMelee : DecoratorBranch {
    void Read(rapidjson::Value& value) override { DecoratorBranch::Read(value); }
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "Check_Boss_CanMelee"; }

private:
    MissingNote mMissing;
};

// Holds while the boss's health lies above "Min" and at most "Max" times its maximum. The health is
// kept within 0 and the maximum.
struct Check_Boss_HealthRange : DecoratorBranch {
    float mMin = 0.0f;
    float mMax = 0.0f;

    // The child first, then "Min" and "Max".
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_Boss_HealthRange"; }

private:
    MissingNote mMissing;
};

// Starts the cast of "Spell" when it is the boss's drawn spell and ready: the boss winds up
// ("Attack_Windup") and the child (the spell) is ticked on the tick the charged pose ("Attack_Charged")
// starts. Running while the wind-up plays, Failure otherwise.
struct Check_Boss_Spell : DecoratorBranch {
    BehaviourBoss::SPELL mSpell = BehaviourBoss::SPELL::Earth;

    // "Spell" first, then the child.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_Boss_Spell"; }

private:
    MissingNote mMissing;
};

#pragma once

#include "behaviour_tree/BranchContext.h"
#include "behaviour_tree/DecoratorBranch.h"
#include "game/unit/BehaviourUnit.h"

// Lets its subtree run only while the player is in the element of "Element" (an integer: 0
// Powerless, 1 Fire, 2 Lightning, 3 Earth, 4 Flare; absent means Powerless). In any other element it
// fails without ticking the child.
struct Check_Player_Elements : DecoratorBranch {
    BehaviourUnit::Elements mElement = BehaviourUnit::Powerless;

    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_Player_Elements"; }

private:
    MissingNote mMissing;
};

#pragma once
#include <vector>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "core/RandomBin.h"
#include "game/boss/BehaviourBoss.h"
#include "game/level/NamedEntity.h"

// The leaves that draw the boss's next move from weighted bins. Each draw lowers the weight of what
// was drawn, so that the boss varies what it does.

// Draws the boss's next action (Spellcast, Hover or Idle) and aims its move direction at the player.
// An action that is one of the last two taken is not taken again: its weight drops by 50, every
// action outside the history gains 50, and the node reports Running so the next tick draws again.
struct BossAction_SetNextAction : Leaf {
    // The last actions taken, oldest first; at most two.
    std::vector<BehaviourBoss::BossState> mHistory;

    BossAction_SetNextAction() { mHistory.reserve(3); }
    void Init() override {}
    // None, storing nothing, without a tree's blackboard.
    BranchStatus Tick() override;
    void Shutdown() override {}
    // The copy starts with an empty history.
    Branch* Clone() override { return Branch::Clone(); }
    std::string_view GetName() const override { return "BossAction_SetNextAction"; }

private:
    bool InHistory(BehaviourBoss::BossState action) const;
    MissingNote mMissing;
};

// Draws the boss's next spell and asks for the element that goes with it. Before the draw, the weight
// of the spell drawn last rises while the player stands on a floor cell and falls while it stands on
// anything else. With "OneSpell" the ticks alternate: a new spell (Success), then Failure.
struct BossAction_SetNextSpell : Leaf {
    bool mOneSpell = false;
    bool mSpellChosen = false;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    // None, storing nothing, without a tree's blackboard.
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_SetNextSpell"; }

private:
    // Moves the weight of the spell drawn last by where the player stands (nothing without a player).
    void WeighByPlayerGround(BehaviourBoss& boss);
    NamedEntity mPlayer{"Player"};
    MissingNote mMissing;
    MissingNote mPlayerMissing;
};

// Turns the boss's move direction by a drawn turn. Always Success.
struct BossAction_SetMoveDirection : Leaf {
    enum BossDirection : int {
        TurnLeft = 0,  // (x, y) becomes (-y, x)
        TurnRight = 1, // (x, y) becomes (y, -x)
        Reverse = 2,   // (-x, -y)
        Keep = 3,
    };

    RandomBalancedBin<BossDirection> mDirectionBin;

    // Every turn weighs 25 of 100 again.
    void Init() override;
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_SetMoveDirection"; }

private:
    MissingNote mMissing;
};

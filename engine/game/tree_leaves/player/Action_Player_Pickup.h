#pragma once

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "game/level/NamedEntity.h"

// The end of an element pick-up: while "PickUp" plays the player stands with its particles off; once
// it is done the element just unlocked is taken up, a held slow-down let go, the hidden wisp shown
// again and "Idle" played. Succeeds when no pick-up plays.
struct Action_Player_Pickup : PlayerLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "Action_Player_Pickup"; }

private:
    NamedEntity mWisp{"Wisp"};
};

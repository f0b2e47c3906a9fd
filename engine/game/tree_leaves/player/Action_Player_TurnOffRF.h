#pragma once

#include "game/tree_leaves/player/PlayerLeaf.h"

// Ends the Flare once the player asks for it (its turn-off request): lets a held slow-down go, plays
// "TurnOffRF" for one second with the player standing, then the idle cycle of the element the player
// is in now with its transform sound, and clears the request. While the end animation cannot start,
// the request stays and the next tick tries again.
struct Action_Player_TurnOffRF : PlayerLeaf {
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    std::string_view GetName() const override { return "Action_Player_TurnOffRF"; }
};

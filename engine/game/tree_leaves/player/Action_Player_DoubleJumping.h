#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The second jump, once per stay in the air: a jump press while airborne gives the jump velocity
// again whatever the body's vertical speed; from then on the player steers at full air speed until it
// lands. Whether the jump is used is the player's own flag (`mDoubleJumpUsed`), so the player can give
// it back and a reloaded tree finds it where it was.
struct Action_Player_DoubleJumping : JumpLeaf {
    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    // Back to None, and the player has its double jump again.
    void Reset() override;
    std::string_view GetName() const override { return "Action_Player_DoubleJumping"; }
};

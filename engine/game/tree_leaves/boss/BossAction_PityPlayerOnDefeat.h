#pragma once
#include "game/tree_leaves/boss/BossSequenceLeaf.h"

// The scene after the player's defeat: the boss faces the player ("Win Silent"), pities them and
// dresses again ("Pity Line"), then falls silent ("End Lines"). At the end the game pauses, the layer
// "Continue Menu" shows, the boss's sounds stop and the exploration music returns. Registers the
// cut-scene "BossPity" in Init; Shutdown clears the cut-scene manager's paused flag.
struct BossAction_PityPlayerOnDefeat : BossSequenceLeaf {
    void Init() override;
    void Shutdown() override;
    std::string_view GetName() const override { return "BossAction_PityPlayerOnDefeat"; }

protected:
    std::span<const SceneBlock> Blocks() const override;
    void Close() override;
};

#pragma once
#include "game/tree_leaves/boss/BossSequenceLeaf.h"

// The boss's defeat: it sinks down in silence as the exploration music returns ("Defeated Silent"),
// then yields ("Defeated Line"). At the end the cut-scene ends and the game switches to the scene
// package "TakeOverCredits". Registers the cut-scene "BossDefeated" in Init.
struct BossAction_Defeated : BossSequenceLeaf {
    void Init() override;
    std::string_view GetName() const override { return "BossAction_Defeated"; }

protected:
    std::span<const SceneBlock> Blocks() const override;
    void Close() override;
};

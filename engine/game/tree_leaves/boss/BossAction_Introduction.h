#pragma once
#include "game/tree_leaves/boss/BossSequenceLeaf.h"

// The boss's introduction: its speech lines and its undressing, block by block ("Line1", "Line2",
// "Line3", "Undress", "Last Line", "End Lines"). At the end the cut-scene ends and the battle music
// starts ("TO_BATTLE_BGM"). With the debug option on, releasing the Right arrow key skips the rest.
// After a retry (the hall loaded again once the introduction had played) it ends at its first tick.
struct BossAction_Introduction : BossSequenceLeaf {
    std::string_view GetName() const override { return "BossAction_Introduction"; }

protected:
    void AfterAdvance() override;
    std::span<const SceneBlock> Blocks() const override;
    void Close() override;

private:
    bool mFirstTick = true;
};

#pragma once

#include "game/tree_leaves/boss/BossSpellLeaf.h"

// The boss's lightning cast: 10 to "Max" traps on open cells of the map (columns 5 to W - 5, rows 5
// to H - 7), and every third attempt, starting with the first, a trap within 100 units of the
// player that does not count. A trap drawn onto an obstacle cell keeps its archetype's position and
// does not count either; the cast ends after "Max" attempts at the latest. A "Max" below 10 counts
// as 10; a map smaller than 10 x 12 cells gets no traps.
struct BossAction_SpawnLightningTraps : CountedSpellLeaf {
    static constexpr int kFewest = 10;
    static constexpr int kNarrowest = 10;
    static constexpr int kLowest = 12;

    BranchStatus Tick() override;
    std::string_view GetName() const override { return "BossAction_SpawnLightningTraps"; }

private:
    bool mSmallMapNoted = false;
};

#pragma once

#include "game/tree_leaves/boss/BossSpellLeaf.h"

// The boss's earth cast: "Max" spikes rise in random columns (6 to 42) of the row six rows above the
// bottom of the map. While spikes of an earlier cast are alive it waits, running, without storing a
// status.
struct BossAction_SpawnEarthSpikes : CountedSpellLeaf {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "BossAction_SpawnEarthSpikes"; }
};

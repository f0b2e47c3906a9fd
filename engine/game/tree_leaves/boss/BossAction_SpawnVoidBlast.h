#pragma once

#include "game/tree_leaves/boss/BossSpellLeaf.h"

// The boss's void cast: one blast aimed at where the player stands, starting at rest at the boss's
// "DarkWisp" (at the archetype's position without one). Fails, so that the cast ends after one blast.
struct BossAction_SpawnVoidBlast : BossSpellLeaf {
    BranchStatus Tick() override;
    std::string_view GetName() const override { return "BossAction_SpawnVoidBlast"; }

private:
    NamedEntity mDarkWisp{"DarkWisp"};
};

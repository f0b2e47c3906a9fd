#pragma once

#include "game/tree_leaves/boss/BossSpellLeaf.h"

// The boss's fire cast: a volley of 5 to 13 bolts (at most "Max") thrown from the boss towards where
// the player stands, each turned by a random quarter turn or mirror of the one before, flying at
// "speed" forward and "Offset" sideways.
struct BossAction_SpawnFireVolleys : CountedSpellLeaf {
    float mOffset = 0.0f;
    float mSpeed = 0.0f;

    // "Max" (an integer), "Offset" and "speed" (numbers).
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_SpawnFireVolleys"; }
};

#pragma once
#include "game/tree_leaves/enemy/EnemyNode.h"

// The flash of an enemy that one of the player's attacks hit (the enemy's hit flag): for "HitTimer"
// seconds the sprite alternates red and white every tenth of a second, and "PLAY_ENE_IS_HIT" sounds
// on the enemy's Audio as it starts. A hurt enemy drops the flash. Always succeeds.
struct EnemyIsHit : RestartLeaf {
    float mHitTimer = 0.0f;
    float mTimer = 0.0f;

    // "HitTimer" (seconds); the timer starts at it.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "EnemyIsHit"; }

protected:
    const char* RestartCallback() const override { return "ResetHit"; }
    void OnRestart() override { mTimer = 0.0f; }
};

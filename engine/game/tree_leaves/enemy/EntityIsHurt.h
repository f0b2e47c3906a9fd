#pragma once
#include <string>

#include "game/tree_leaves/enemy/EnemyNode.h"

// The stagger of a hurt unit (any unit: the player's tree uses it too). For "StaggerTimer" seconds
// the unit plays "Anim", flashes red and white every tenth of a second, drains its stagger pool (when
// it has one) and the node reports Running; "SFX_HIT" sounds as it starts. Then the unit is no longer
// hurt, an enemy faces the player and stands, "Idle" plays and the node fails once. A unit that is
// not hurt succeeds.
struct EntityIsHurt : RestartLeaf {
    float mStaggerTimer = 0.0f;
    std::string mAnim;
    std::string mHitSound;
    float mTimer = 0.0f;

    // "StaggerTimer" (seconds), "Anim", "SFX_HIT"; the timer starts at the stagger time.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "EntityIsHurt"; }

protected:
    const char* RestartCallback() const override { return "ResetStagger"; }
    void OnRestart() override { mTimer = 0.0f; }
};

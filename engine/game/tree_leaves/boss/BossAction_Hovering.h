#pragma once
#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "game/tree_leaves/boss/BossNode.h"

// The boss floats along its move direction, facing the player, at "Speed" units per second scaled by
// its element (Fire 1.2, Lightning 1.5, Earth 0.75, otherwise 1); the velocity eases towards that
// speed. Succeeds once the platforming collider touches a floor tile (or a tile of collision type 2);
// runs otherwise. Without "Speed" the boss only slows down.
struct BossAction_Hovering : Leaf {
    // Whole units per second.
    int mSpeed = 0;
    // The last speed with the element's factor.
    float mCurrentSpeed = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "BossAction_Hovering"; }

private:
    BossNode::FacingCycle mCycle{"Move"};
    MissingNote mMissing;
};

#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

// The landing: on the ground with its pause run out it plays the land animation (where the animator
// lets it start) and posts the landing sound once for that landing; the pause of "landDelay" seconds
// keeps it from starting again at once. Always succeeds.
struct Action_Player_Land : PlayerLeaf {
    float mLandDelay = 0.0f;
    std::string mLandAnim;
    std::string mSpriteSheet;

    float mCountdown = 0.0f;
    // The sound of the current landing went out; cleared when another animation is current.
    bool mSoundPosted = true;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Land"; }
};

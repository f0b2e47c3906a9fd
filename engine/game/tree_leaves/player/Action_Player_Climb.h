#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "core/vector2D.h"

// Clinging to a climbable wall: in the air against a wall cell of collision type 2 or an edge cell,
// the player grabs it ("Climb", with its looping sound), presses into it and slides slowly down. A
// jump wall-jumps away; pressing away lets go after "ReleaseDelay" seconds; more than 5 seconds on the
// wall, or the ground, ends the climb. After a climb ends the player cannot grab again for
// "ClimbDelay" seconds (at most 1).
struct Action_Player_Climb : PlayerLeaf {
    static constexpr float kMaxClimbTime = 5.0f;

    float mClimbSpeed = 0.0f;
    float mClimbDelay = 0.0f;
    float mReleaseDelay = 0.0f;
    float mJumpSpeed = 0.0f;
    std::string mSpriteSheet;
    std::string mSoundName;

    float mClimbTime = 0.0f;
    float mRegrabCooldown = 0.0f;
    float mReleaseCountdown = 0.0f;
    bool mClimbing = false;
    // Pressing away from the wall while the release countdown runs.
    bool mHanging = false;
    vector2D mSavedScale;
    vector2D mSavedOffset;
    // Climb sounds started and not yet stopped, oldest first (each entry is one sound).
    int mSoundsStarted = 0;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Climb"; }

private:
    void Grab(PlayerParts& parts);
    BranchStatus WallJump(PlayerParts& parts, int facing);
    void EndClimb(PlayerParts& parts);
    void StopSound(PlayerParts& parts);
};

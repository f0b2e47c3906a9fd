#pragma once
#include <string>

#include "game/tree_leaves/player/PlayerLeaf.h"

class QWCutsceneManager;

// Runs the player left and right on the ground from the keys or the stick: the speed and the run
// animation's rate build up over "SpeedUpDelay"; a direction released at half speed or more slides
// through the "Stop" animation for up to "timer" seconds; a slower run stops at once. Always succeeds.
struct Action_Player_Running : PlayerLeaf {
    float mSpeed = 0.0f;
    float mTimer = 0.0f;
    float mSpeedUpDelay = 0.0f;
    float mFrameDelay = 0.0f;
    std::string mIdleAnim;
    std::string mRunAnim;
    std::string mSpriteSheet;

    float mCurrentSpeed = 0.0f;
    float mStopCountdown = 0.0f;
    // The run cycle's own frame duration, the fastest the run reaches; 0 until captured.
    float mFastestFrame = 0.0f;
    float mCurrentFrame = 0.0f;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Player_Running"; }

private:
    void CaptureFastestFrame(Animator& animator);
    // One step of the run in direction `direction` (-1 to 1).
    void Advance(PlayerParts& parts, float direction, float dt);
    void ResetRun();
    void StandStill(PlayerParts& parts, float dt);
    bool CutsceneActive();

    // Found once: modules stay registered for the engine's life.
    QWCutsceneManager* mCutscenes = nullptr;
    MissingNote mCycleNote;
};

/*
 * Turns held keys or the stick into ground speed, facing and animation rate, with the keys taking
 * precedence over the stick. Input refreshes the stop countdown and, on the ground, goes through
 * Advance; without input StandStill decides between stopping and sliding. mCurrentSpeed and
 * mCurrentFrame carry the build-up between ticks, and Tick clamps both at its end. In the air no
 * velocity is written here, so the speed of the jump is kept.
 */
#include "game/tree_leaves/player/Action_Player_Running.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Running::Read(rapidjson::Value& value) {
    ReadFloat(value, "speed", mSpeed);
    ReadFloat(value, "timer", mTimer);
    ReadFloat(value, "SpeedUpDelay", mSpeedUpDelay);
    ReadFloat(value, "FrameDelay", mFrameDelay);
    ReadString(value, "idleAnim", mIdleAnim);
    ReadString(value, "runAnim", mRunAnim);
    ReadString(value, "spriteSheet", mSpriteSheet);
    // A run starts at the slowest rate, as a copied leaf does.
    mCurrentFrame = mFrameDelay;
}

BranchStatus Action_Player_Running::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    const float dt = Time::DeltaTime();
    Physics& body = *parts.body;
    Transform& transform = *parts.transform;
    int& facing = parts.player->mFacing;
    const bool grounded = Grounded(body);

    // Zero means not captured yet. This has to come before Advance, which hands the animator its
    // own frame delay for the same cycle.
    if (mFastestFrame == 0.0f)
        CaptureFastestFrame(*parts.animator);
    // A faster velocity the way the player faces carries into the run, up to the top speed.
    const float along = facing == 1 ? body.Velocity().x : -body.Velocity().x;
    // With a top speed of 400, landing at 300 continues the run from 300, and a velocity of 500
    // counts as 400. A turn further down still resets the result to zero.
    if (along > mCurrentSpeed)
        mCurrentSpeed = std::min(along, std::max(mSpeed, 0.0f));

    const float stick = PlayerControls::Stick(*parts.player);
    if (PlayerControls::LeftHeld(*parts.player)) {
        if (facing != 0) {
            ResetRun();
            facing = 0;
        }
        mStopCountdown = mTimer;
        if (grounded)
            Advance(parts, -1.0f, dt);
        TurnSpriteLeft(transform);
    } else if (PlayerControls::RightHeld(*parts.player)) {
        if (facing != 1) {
            ResetRun();
            facing = 1;
        }
        mStopCountdown = mTimer;
        if (grounded)
            Advance(parts, 1.0f, dt);
        // During a cutscene a deflected stick counts as no input, so a grounded player falls
        // through to StandStill.
        TurnSpriteRight(transform);
    } else if (PlayerControls::BeyondThreshold(stick) && !CutsceneActive()) {
        mStopCountdown = mTimer;
        if (grounded) {
            const bool right = stick > 0.75f;
            if (facing != (right ? 1 : 0)) {
                ResetRun();
                facing = right ? 1 : 0;
            }
            // The stick value scales the velocity: -0.9 at a current speed of 200 gives -180.
            Advance(parts, stick, dt);
            if (right)
                TurnSpriteRight(transform);
            else
                TurnSpriteLeft(transform);
        }
    } else if (grounded) {
        StandStill(parts, dt);
    }

    // Advance may overshoot by one step, which is cut off here. The inner max keeps the upper
    // bound from dropping below the lower one when mSpeed is negative, as std::clamp requires.
    mCurrentSpeed = std::clamp(mCurrentSpeed, 0.0f, std::max(mSpeed, 0.0f));
    // A smaller frame delay means a faster animation, so mFrameDelay is the slow end and
    // mFastestFrame the quick end.
    if (mCurrentFrame > mFrameDelay)
        mCurrentFrame = mFrameDelay;
    else if (mCurrentFrame < mFastestFrame)
        mCurrentFrame = mFastestFrame;
    return mStatus = BranchStatus::Success;
}

void Action_Player_Running::CaptureFastestFrame(Animator& animator) {
    if (const Animator::AnimationCycle* cycle = animator.FindAnimationCycle(mRunAnim, mSpriteSheet)) {
        mFastestFrame = cycle->duration;
        return;
    }
    // The fastest frame stays 0 here, so the search repeats on the next tick, while the note is
    // reported once.
    if (!mCycleNote.Reported())
        mCycleNote.Report(*this, "animation cycle \"" + mRunAnim + "\" to take the run's frame rate from");
}

void Action_Player_Running::Advance(PlayerParts& parts, float direction, float dt) {
    Animator& animator = *parts.animator;
    // A build-up of no time (or less) reaches the fastest rate and the top speed at once.
    const bool instant = !(mSpeedUpDelay > 0.0f);
    if (instant)
        mCurrentFrame = mFastestFrame;
    else
        mCurrentFrame -= dt * mFastestFrame / mSpeedUpDelay;
    animator.UpdateFrameDelay(mRunAnim, mSpriteSheet, mCurrentFrame);
    const bool started = animator.Play(mRunAnim, false, mSpriteSheet);
    // Speed is applied and built up only while the run animation is showing; if another animation
    // holds the animator, the velocity is left as it was.
    if (started || animator.IsCurrentAnim(mRunAnim)) {
        // Velocity is set before the gain is added. With mSpeed 400, SpeedUpDelay 0.5 and ticks of
        // 0.1, a run from rest moves at 0, then 80, then 160.
        parts.body->Velocity().x = direction * mCurrentSpeed;
        if (instant)
            mCurrentSpeed = mSpeed;
        else
            mCurrentSpeed += dt * mSpeed / mSpeedUpDelay;
    }
}

void Action_Player_Running::ResetRun() {
    mCurrentSpeed = 0.0f;
    mCurrentFrame = mFrameDelay;
}

void Action_Player_Running::StandStill(PlayerParts& parts, float dt) {
    Animator& animator = *parts.animator;
    float& vx = parts.body->Velocity().x;
    // With a top speed of 400, letting go at 150 stops at once, while 250 takes the slide below.
    if (mStopCountdown > 0.0f && mCurrentSpeed < mSpeed * 0.5f) {
        if (!animator.IsCurrentAnim("Stop")) {
            mCurrentSpeed = 0.0f;
            vx = 0.0f;
            animator.Play(mIdleAnim, false, mSpriteSheet);
        }
    } else if (mStopCountdown > 0.0f) {
        // Fast enough to slide: the velocity stays as it is while "Stop" plays.
        mStopCountdown -= dt;
        animator.Play("Stop", false, mSpriteSheet);
    } else {
        mCurrentSpeed = 0.0f;
        vx = 0.0f;
        mCurrentFrame = mFrameDelay;
        // "TakeOver" must not be replaced by the idle animation, so it is left playing.
        if (animator.IsCurrentAnim("TakeOver"))
            Log::Write("Your mother is very kind");
        else
            animator.Play(mIdleAnim, false, mSpriteSheet);
    }
}

bool Action_Player_Running::CutsceneActive() {
    if (mCutscenes == nullptr)
        mCutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    // A missing manager counts as no cutscene, and the lookup is tried again on the next call.
    return mCutscenes != nullptr && mCutscenes->CutsceneActive();
}

Branch* Action_Player_Running::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* run = dynamic_cast<Action_Player_Running*>(copy)) {
        run->mSpeed = mSpeed;
        run->mTimer = mTimer;
        run->mSpeedUpDelay = mSpeedUpDelay;
        run->mFrameDelay = mFrameDelay;
        run->mFastestFrame = mFastestFrame;
        run->mIdleAnim = mIdleAnim;
        run->mRunAnim = mRunAnim;
        run->mSpriteSheet = mSpriteSheet;
        // The copy keeps the settings and the captured frame rate but starts from rest.
        run->mCurrentSpeed = 0.0f;
        run->mStopCountdown = 0.0f;
        run->mCurrentFrame = mFrameDelay;
    }
    return copy;
}

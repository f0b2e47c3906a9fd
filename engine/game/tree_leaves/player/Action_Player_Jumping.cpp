/*
 * Each tick checks contacts first, then take-off, air steering and animation, and reports Running
 * for as long as the body is off the ground. mJumped links the ticks: take-off or any airborne
 * tick sets it, and only a grounded tick that reaches the end clears it, so a new jump needs a
 * completed landing first. mCurrentAirSpeed carries the horizontal speed from one airborne tick to
 * the next.
 */
#include "game/tree_leaves/player/Action_Player_Jumping.h"

#include "core/Time.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Jumping::Read(rapidjson::Value& value) {
    ReadJump(value);
    ReadFloat(value, "airTime", mAirTime);
}

BranchStatus Action_Player_Jumping::Tick() {
    PlayerParts parts;
    if (!Resolve(kCollider | kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    Physics& body = *parts.body;
    const bool grounded = Grounded(body);
    const int horizontal = parts.collider->GetCollisionRecord().horizontal;
    // Touching a wall drops the stored speed, so steering away from it starts with one tick at
    // zero.
    if (horizontal != 0)
        mCurrentAirSpeed = 0.0f;

    // On the landing tick mJumped is still set, so a press is ignored there and can take off from
    // the next tick on. Returning here skips Animate, which could otherwise replace the wind-up in
    // the same tick.
    if (grounded && !mJumped && PlayerControls::JumpPressed()) {
        parts.animator->Play(mWindupAnim, true, mSpriteSheet);
        PostSound("PLAY_PLAYER_JUMP");
        mJumped = true;
        body.Velocity().y = mJumpVelocity;
        return mStatus = BranchStatus::Running;
    }
    if (!grounded)
        SteerInAir(parts, horizontal, Time::DeltaTime());
    Animate(parts);
    if (!grounded)
        return mStatus = BranchStatus::Running;
    mCurrentAirSpeed = 0.0f;
    mJumped = false;
    return mStatus = BranchStatus::Success;
}

void Action_Player_Jumping::SteerInAir(PlayerParts& parts, int horizontal, float dt) {
    int& facing = parts.player->mFacing;
    float& vx = parts.body->Velocity().x;
    // Also marks a fall that began without a jump, such as walking off a ledge.
    mJumped = true;
    if (PlayerControls::LeftHeld(*parts.player)) {
        // Holding towards the wall being touched changes neither velocity nor facing.
        if (horizontal != ColliderPlatforming::kWallLeft) {
            if (facing != 0) {
                mCurrentAirSpeed = 0.0f;
                facing = 0;
            }
            // The velocity takes the speed stored by the previous tick. With mAirSpeed 300, a turn
            // to the left gives 0 on this tick and -300 on the next.
            vx = -mCurrentAirSpeed;
            mCurrentAirSpeed += dt * mAirSpeed * 0.25f;
            TurnSpriteLeft(*parts.transform);
        }
    } else if (PlayerControls::RightHeld(*parts.player)) {
        if (horizontal != ColliderPlatforming::kWallRight) {
            if (facing != 1) {
                mCurrentAirSpeed = 0.0f;
                facing = 1;
            }
            vx = mCurrentAirSpeed;
            mCurrentAirSpeed += dt * mAirSpeed * 0.25f;
            TurnSpriteRight(*parts.transform);
        }
    } else if (const float stick = PlayerControls::Stick(*parts.player); PlayerControls::BeyondThreshold(stick)) {
        SteerWithStick(parts, stick, mAirSpeed);
    }
    // The configured speed replaces the built-up one: a turn or a wall costs one tick of no speed.
    mCurrentAirSpeed = mAirSpeed >= 0.0f ? mAirSpeed : 0.0f;
}

void Action_Player_Jumping::Animate(PlayerParts& parts) {
    Physics& body = *parts.body;
    Animator& animator = *parts.animator;
    const float vy = body.Velocity().y;
    const Physics::VerticalDisplacement vertical = body.GetVerticalDispalcement();
    // Near the top of the arc the sign of vy picks the rising or the falling peak; a vy of exactly
    // zero leaves the current animation alone.
    if (vertical == Physics::Slow) {
        if (vy > 0.0f)
            animator.Play("Jump_Rising_Peak", false, mSpriteSheet);
        else if (vy < 0.0f)
            animator.Play("Jump_Falling_Peak", false, mSpriteSheet);
    } else if (vertical == Physics::Grounded) {
        if (vy < 0.0f)
            animator.Play(mFallingAnim, false, mSpriteSheet);
    } else if (vy > 0.0f) {
        animator.Play(mRisingAnim, false, mSpriteSheet);
    } else if (vy < 0.0f) {
        animator.Play(mFallingAnim, false, mSpriteSheet);
    }
}

Branch* Action_Player_Jumping::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* jump = dynamic_cast<Action_Player_Jumping*>(copy)) {
        CopyJumpTo(*jump);
        jump->mAirTime = mAirTime;
        jump->mJumped = mJumped;
        // The copy keeps the jump flag but has to build its air speed anew.
        jump->mCurrentAirSpeed = 0.0f;
    }
    return copy;
}

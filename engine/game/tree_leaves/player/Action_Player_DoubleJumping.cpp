/*
 * Gives an airborne player one extra jump and steers it until it lands. Tick has two halves,
 * chosen by the player's mDoubleJumpUsed: while it is clear the leaf only waits for a jump press
 * in the air; once it is set the leaf steers, picks the rising or falling cycle and reports
 * Running. Landing clears the flag and so does Reset, which puts the leaf back in its waiting
 * half.
 */
#include "game/tree_leaves/player/Action_Player_DoubleJumping.h"

#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_DoubleJumping::Read(rapidjson::Value& value) { ReadJump(value); }

BranchStatus Action_Player_DoubleJumping::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    Physics& body = *parts.body;
    Animator& animator = *parts.animator;
    bool& used = parts.player->mDoubleJumpUsed;
    const bool grounded = Grounded(body);

    if (!used) {
        if (!grounded && PlayerControls::JumpPressed()) {
            animator.Play(mWindupAnim, false, mSpriteSheet);
            body.Velocity().y = mJumpVelocity;
            PostSound("PLAY_PLAYER_DOUBLE_JUMP");
            used = true;
        }
        // The tick of the jump itself still reports Success; Running starts with the next tick,
        // which finds the flag set.
        return mStatus = BranchStatus::Success;
    }

    if (PlayerControls::LeftHeld(*parts.player))
        SteerWithStick(parts, -1.0f, mAirSpeed);
    else if (PlayerControls::RightHeld(*parts.player))
        SteerWithStick(parts, 1.0f, mAirSpeed);
    else if (const float stick = PlayerControls::Stick(*parts.player); PlayerControls::BeyondThreshold(stick))
        SteerWithStick(parts, stick, mAirSpeed);

    const float vy = body.Velocity().y;
    if (grounded) {
        // A body that lands with no downward speed left keeps its current cycle; the flag is
        // cleared either way.
        if (vy < 0.0f)
            animator.Play(mFallingAnim, false, mSpriteSheet);
        used = false;
        return mStatus = BranchStatus::Success;
    }
    if (vy > 0.0f)
        animator.Play(mRisingAnim, false, mSpriteSheet);
    else if (vy < 0.0f)
        animator.Play(mFallingAnim, false, mSpriteSheet);
    return mStatus = BranchStatus::Running;
}

void Action_Player_DoubleJumping::Reset() {
    mStatus = BranchStatus::None;
    if (BehaviourPlayer* player = BranchContext::UnitOf<BehaviourPlayer>(*this))
        player->mDoubleJumpUsed = false;
}

Branch* Action_Player_DoubleJumping::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* jump = dynamic_cast<Action_Player_DoubleJumping*>(copy)) {
        CopyJumpTo(*jump);
    }
    return copy;
}

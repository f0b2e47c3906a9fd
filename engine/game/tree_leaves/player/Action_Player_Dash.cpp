/*
 * Moves the player through waiting, dashing and ending with two countdowns. A running cooldown
 * returns early, a dash countdown of exactly zero means a dash may start, a positive one means it
 * is under way, and a negative one leads to the ending. The ending also serves as the idle path,
 * so it runs on ticks without a dash too. Tick refreshes the saved collider shape before anything
 * else, because Restore may be reached on several of these paths.
 */
#include "game/tree_leaves/player/Action_Player_Dash.h"

#include "core/Time.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Dash::Read(rapidjson::Value& value) {
    ReadFloat(value, "DashSpeed", mDashSpeed);
    ReadFloat(value, "DashDelay", mDashDelay);
    ReadFloat(value, "Cooldown", mCooldown);
    ReadString(value, "spriteSheet", mSpriteSheet);
    mDashCountdown = 0.0f;
    mCooldownCountdown = 0.0f;
}

BranchStatus Action_Player_Dash::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation | kCollider, parts))
        return mStatus = BranchStatus::Success;
    BehaviourPlayer& player = *parts.player;
    ColliderPlatforming& collider = *parts.collider;
    Animator& animator = *parts.animator;
    const bool grounded = Grounded(*parts.body);

    // The shape to give back is the player's own, once the player has recorded it.
    if (!(player.mDefaultColliderScale == mSavedScale))
        mSavedScale = player.mDefaultColliderScale;
    if (!(player.mDefaultColliderOffset == mSavedOffset))
        mSavedOffset = player.mDefaultColliderOffset;

    if (animator.IsCurrentAnim("Climb")) {
        Restore(collider);
        mCooldownCountdown = 0.0f;
        mDashCountdown = 0.0f;
        return mStatus = BranchStatus::Success;
    }
    const bool underCeiling = HasContact(collider, ColliderPlatforming::kCeiling);
    // A player standing under a ceiling skips the wait, since the dash must be able to start again
    // there to carry them out.
    if (mCooldownCountdown > 0.0f && !(underCeiling && grounded)) {
        mCooldownCountdown -= Time::DeltaTime();
        return mStatus = BranchStatus::Success;
    }
    mCooldownCountdown = 0.0f;

    // A finished dash usually overshoots, for example 0.010 s less a tick of 0.016 leaves -0.006,
    // so it skips this block and reaches the ending first.
    if (mDashCountdown == 0.0f) {
        SaveShapeOnce(collider);
        if (PlayerControls::DodgePressed() || (underCeiling && grounded)) {
            // Under such a ceiling a dash speed of 20 becomes 8.
            const bool lowCeiling = grounded && collider.GetCollisionRecord().vertical == ColliderPlatforming::kCeiling;
            Launch(parts, "Dash", mDashDelay * 0.125f, mDashDelay, lowCeiling ? mDashSpeed * 0.4f : mDashSpeed);
            mDashCountdown = mDashDelay;
            return mStatus = BranchStatus::Running;
        }
    }
    // First runs on the tick after the launch. The vertical speed is cleared every time, so none
    // gained between ticks can bend the dash.
    if (mDashCountdown > 0.0f) {
        Shrink(collider);
        parts.body->Velocity().y = 0.0f;
        mDashCountdown -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    mDashCountdown = 0.0f;
    // If another animation has taken over, the horizontal speed is left to it and no cooldown
    // starts.
    if (animator.IsCurrentAnim("Dash")) {
        parts.body->Velocity().x = 0.0f;
        Restore(collider);
        mCooldownCountdown = mCooldown;
    }
    player.mHitRegistered = false;
    Restore(collider);
    return mStatus = BranchStatus::Success;
}

Branch* Action_Player_Dash::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* dash = dynamic_cast<Action_Player_Dash*>(copy)) {
        dash->mDashSpeed = mDashSpeed;
        dash->mDashDelay = mDashDelay;
        dash->mCooldown = mCooldown;
        // Both countdowns are copied as they stand, so a copy made during a dash or cooldown
        // carries on from the same point.
        dash->mDashCountdown = mDashCountdown;
        dash->mCooldownCountdown = mCooldownCountdown;
        dash->mSmallScale = mSmallScale;
        dash->mSmallOffset = mSmallOffset;
        dash->mSpriteSheet = mSpriteSheet;
    }
    return copy;
}

/*
 * Runs a dodge on the ground only, with a small collider for as long as it lasts. Tick cancels it
 * in the air, starts one when the countdown is zero, and then either continues it or restores the
 * shape. A dodge that starts falls through to the continuing test in the same tick, so Launch has
 * to come before that test.
 */
#include "game/tree_leaves/player/Action_Player_Dodge.h"

#include "core/Time.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Dodge::Read(rapidjson::Value& value) {
    ReadFloat(value, "dodgeSpeed", mDodgeSpeed);
    ReadFloat(value, "dodgeDelay", mDodgeDelay);
    ReadString(value, "spriteSheet", mSpriteSheet);
    mCountdown = 0.0f;
}

BranchStatus Action_Player_Dodge::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation | kCollider, parts))
        return mStatus = BranchStatus::Success;
    ColliderPlatforming& collider = *parts.collider;

    if (!Grounded(*parts.body)) {
        // A player who starts in the air has no saved shape yet, so the current one is recorded
        // before Restore needs it.
        if (mSavedOffset.Zero())
            mSavedOffset = collider.Offset();
        if (mSavedScale.Zero())
            mSavedScale = collider.Scale();
        Restore(collider);
        mCountdown = 0.0f;
        return mStatus = BranchStatus::Success;
    }
    if (mCountdown == 0.0f) {
        SaveShapeOnce(collider);
        const bool underCeiling = HasContact(collider, ColliderPlatforming::kCeiling);
        // A ceiling contact forces a dodge only when the recorded tile is deadly, but it slows
        // every dodge: a speed of 10 becomes 4.
        if (PlayerControls::DodgePressed() || (underCeiling && collider.GetCollisionRecord().tile.deadly)) {
            const float speed = underCeiling ? mDodgeSpeed * 0.4f : mDodgeSpeed;
            Launch(parts, "Dodge", mDodgeDelay / 22.0f, mDodgeDelay, speed);
            mCountdown = mDodgeDelay;
        }
    }
    // The dodge ends at whichever comes first: the time runs out, the animation finishes or
    // another one replaces it.
    if (mCountdown > 0.0f && !parts.animation->IsDone() && parts.animator->IsCurrentAnim("Dodge")) {
        mCountdown -= Time::DeltaTime();
        Shrink(collider);
        return mStatus = BranchStatus::Running;
    }
    Restore(collider);
    // Back to exactly zero, which the starting test needs; an overshoot or an early end would
    // otherwise block the next dodge.
    mCountdown = 0.0f;
    return mStatus = BranchStatus::Success;
}

Branch* Action_Player_Dodge::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* dodge = dynamic_cast<Action_Player_Dodge*>(copy)) {
        dodge->mDodgeSpeed = mDodgeSpeed;
        dodge->mDodgeDelay = mDodgeDelay;
        dodge->mCountdown = mCountdown;
        dodge->mSmallScale = mSmallScale;
        dodge->mSmallOffset = mSmallOffset;
        dodge->mSpriteSheet = mSpriteSheet;
    }
    return copy;
}

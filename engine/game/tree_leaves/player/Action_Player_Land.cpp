/*
 * Plays the landing animation and sound whenever the player is grounded and the pause has run out,
 * then counts the pause down in the same tick. It never holds up the tree, since every path
 * returns Success.
 */
#include "game/tree_leaves/player/Action_Player_Land.h"

#include "core/Time.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_Land::Read(rapidjson::Value& value) {
    ReadFloat(value, "landDelay", mLandDelay);
    ReadString(value, "landAnim", mLandAnim);
    ReadString(value, "spriteSheet", mSpriteSheet);
    mCountdown = 0.0f;
}

BranchStatus Action_Player_Land::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    Animator& animator = *parts.animator;
    // The exact comparison with zero works because the countdown below is clamped to 0 whenever it
    // passes it.
    if (mCountdown == 0.0f && Grounded(*parts.body)) {
        if (!animator.IsCurrentAnim("TakeOver"))
            animator.Play(mLandAnim, true, mSpriteSheet);
        if (animator.IsCurrentAnim(mLandAnim)) {
            if (!mSoundPosted) {
                PostSound("PLAY_PLAYER_LAND");
                mSoundPosted = true;
            }
            mCountdown = mLandDelay;
        } else {
            // Another animation holds the animator, so the next landing animation that gets
            // through may sound again.
            mSoundPosted = false;
        }
    }
    if (mCountdown > 0.0f) {
        // The starting tick already counts: a landDelay of 0.1 with a 0.02 second tick leaves
        // 0.08.
        mCountdown -= Time::DeltaTime();
        if (mCountdown < 0.0f)
            mCountdown = 0.0f;
    } else if (mCountdown < 0.0f) {
        mCountdown = 0.0f;
    }
    return mStatus = BranchStatus::Success;
}

Branch* Action_Player_Land::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* land = dynamic_cast<Action_Player_Land*>(copy)) {
        land->mLandDelay = mLandDelay;
        land->mCountdown = mCountdown;
        land->mLandAnim = mLandAnim;
        land->mSpriteSheet = mSpriteSheet;
        land->mSoundPosted = mSoundPosted;
    }
    return copy;
}

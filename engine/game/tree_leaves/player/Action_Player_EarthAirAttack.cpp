/*
 * Runs the airborne Earth attack as a chain of animation cycles: hold, impact, impact hold,
 * release. The leaf stores no phase of its own; Tick asks the animator which cycle is current, so
 * the order of its checks decides the step. The landing check comes before the charging one, and
 * Success is reported once no step applies. The charge is also copied to the player, and the hurt
 * box widened at impact gets its saved scale back on the way out.
 */
#include "game/tree_leaves/player/Action_Player_EarthAirAttack.h"

#include "audio/Audio.h"
#include "game/tree_leaves/player/PlayerAttack.h"
#include "core/Time.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

using namespace PlayerMoves;

namespace {
constexpr const char* kSheet = "Earth";
} // namespace

void Action_Player_EarthAirAttack::Read(rapidjson::Value& value) {
    ReadFloat(value, "AirSpeed", mAirSpeed);
    ReadFloat(value, "ChargeLength", mChargeLength);
    ReadString(value, "SFX_EarthCharging", mChargingSound);
    ReadString(value, "SFX_EarthSlide", mSlideSound);
    ReadString(value, "SFX_EarthCharged", mChargedSound);
    ReadString(value, "SFX_EarthChargeFinishCue", mChargeFinishCue);
    ReadFloat(value, "ManaCost", mManaCost);
}

BranchStatus Action_Player_EarthAirAttack::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation | kHurtBox, parts)) {
        mCharge = 0.0f;
        mCharged = false;
        return mStatus = BranchStatus::Success;
    }
    Animator& animator = *parts.animator;
    ColliderHurt& hurtBox = *parts.hurtBox;
    Audio* audio = BranchContext::ComponentOf<Audio>(*this);
    // A zero scale means not captured yet. It must be taken before the impact writes its width, or
    // the widened box would be saved as the normal one.
    if (mSavedHurtScale.Zero())
        mSavedHurtScale = hurtBox.Scale();
    if (ManaPool* mana = BranchContext::ComponentOf<ManaPool>(*this))
        mana->PoolCurr();
    const bool grounded = Grounded(*parts.body);

    if (grounded && animator.IsCurrentAnim("Air_Attack_Hold")) {
        if (mImpactWidth != hurtBox.Scale().x && audio != nullptr)
            audio->StopActiveSound(mChargingSound);
        animator.Play("Air_Attack_Impact", true, kSheet);
        hurtBox.Scale().x = mImpactWidth;
        // The charge survives the landing because only the exits that report Success clear it: 50
        // shakes the screen, 49.9 does not.
        if (mCharge >= 50.0f)
            PlayerAttack::Spawn("ScreenShaker");
        return mStatus = BranchStatus::Running;
    }
    if (!grounded && PlayerAttack::AttackHeld()) {
        // Skipped once the charge has left 0 or the hold cycle is current, so the sound is not
        // started again on each tick.
        if (mCharge == 0.0f && !animator.IsCurrentAnim("Air_Attack_Hold") && audio != nullptr)
            audio->PlayActiveSound(mChargingSound, true);
        mCharge = PlayerAttack::ChargeAfter(mCharge, Time::DeltaTime(), mChargeLength);
        parts.player->mCharge = mCharge;
        const float stick = PlayerControls::Stick(*parts.player);
        const int facing = parts.player->mFacing;
        // Steering works only the way the player already faces: at facing 0 with no key held, a
        // stick of -0.8 sets -mAirSpeed, while 0.8 changes nothing.
        if (facing == 0 && (PlayerControls::LeftHeld(*parts.player) || stick < -0.75f))
            parts.body->Velocity().x = -mAirSpeed;
        else if (facing == 1 && (PlayerControls::RightHeld(*parts.player) || stick > 0.75f))
            parts.body->Velocity().x = mAirSpeed;
        animator.Play("Air_Attack_Hold", false, kSheet);
        return mStatus = BranchStatus::Running;
    }
    if (animator.IsCurrentAnim("Air_Attack_Impact")) {
        animator.Play("Air_Attack_Impact_Hold", false, kSheet);
        return mStatus = BranchStatus::Running;
    }
    if (animator.IsCurrentAnim("Air_Attack_Impact_Hold")) {
        // The box stays wide on this tick; the release branch below gives the scale back on a
        // later tick, while that cycle is still playing.
        if (PlayerAttack::AttackReleased()) {
            animator.Play("Air_Attack_Release", true, kSheet);
            return mStatus = BranchStatus::Running;
        }
        if (PlayerAttack::AttackPressed() || PlayerAttack::AttackHeld())
            return mStatus = BranchStatus::Running;
        hurtBox.Scale() = mSavedHurtScale;
        animator.Play("Air_Attack_Release", true, kSheet);
        return mStatus = BranchStatus::Running;
    }
    if (animator.IsCurrentAnim("Air_Attack_Release") && !parts.animation->IsDone()) {
        hurtBox.Scale() = mSavedHurtScale;
        parts.player->mHitRegistered = false;
        return mStatus = BranchStatus::Running;
    }
    mCharge = 0.0f;
    mCharged = false;
    return mStatus = BranchStatus::Success;
}

Branch* Action_Player_EarthAirAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* dive = dynamic_cast<Action_Player_EarthAirAttack*>(copy)) {
        dive->mAirSpeed = mAirSpeed;
        dive->mChargeLength = mChargeLength;
        dive->mManaCost = mManaCost;
        dive->mChargingSound = mChargingSound;
        dive->mSlideSound = mSlideSound;
        dive->mChargedSound = mChargedSound;
        dive->mChargeFinishCue = mChargeFinishCue;
        dive->mSavedHurtScale = mSavedHurtScale;
        dive->mImpactWidth = mImpactWidth;
    }
    return copy;
}

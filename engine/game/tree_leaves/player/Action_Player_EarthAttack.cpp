/*
 * Charges a ground slide while the attack is held and launches it on letting go. Tick first
 * settles what is already under way, in this order: a takeover by another cycle, a running slide,
 * the end cycle, then the cooldown; only past those does it look at the button and call Charge or
 * Release. Release sets the slide countdown and the cooldown, and later ticks count them down and
 * call EndSlide. The player's mHitRegistered cuts a slide short, and the charge is mirrored to the
 * player as it grows.
 */
#include "game/tree_leaves/player/Action_Player_EarthAttack.h"

#include <algorithm>

#include "audio/Audio.h"
#include "game/tree_leaves/player/PlayerAttack.h"
#include "core/Time.h"
#include "ecs/Transform.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

namespace {

constexpr const char* kSheet = "Earth";

// Tick ends a running attack whose current cycle is not listed here, so a cycle added to the
// attack must be added here too.
bool InAttackCycle(const Animator& animator) {
    return animator.IsCurrentAnim("Attack_Windup") || animator.IsCurrentAnim("Attack_Charged") ||
           animator.IsCurrentAnim("Attack_End") || animator.IsCurrentAnim("Attack_Release");
}

} // namespace

void Action_Player_EarthAttack::Read(rapidjson::Value& value) {
    ReadFloat(value, "AttackVelocity", mAttackVelocity);
    ReadFloat(value, "AttackTimer", mAttackTimer);
    ReadFloat(value, "ChargeLength", mChargeLength);
    ReadString(value, "SFX_EarthSlide", mSlideSound);
    ReadString(value, "SFX_EarthCharged", mChargedSound);
    ReadString(value, "SFX_EarthCharging", mChargingSound);
    ReadString(value, "SFX_EarthChargeFinishCue", mChargeFinishCue);
    ReadFloat(value, "ManaCost", mManaCost);
    ReadFloat(value, "AttackCDDelay", mCooldownDelay);
    mSlideCountdown = 0.0f;
    mSliding = false;
    mCharge = 0.0f;
    mCharged = false;
}

BranchStatus Action_Player_EarthAttack::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    Animator& animator = *parts.animator;
    BehaviourPlayer& player = *parts.player;
    Audio* audio = BranchContext::ComponentOf<Audio>(*this);

    // Another leaf took the animation over: this attack is over.
    if (mStatus == BranchStatus::Running && !InAttackCycle(animator))
        return mStatus = BranchStatus::Success;

    if (mSlideCountdown > 0.0f) {
        if (!player.mHitRegistered) {
            mSlideCountdown -= Time::DeltaTime();
            return mStatus = BranchStatus::Running;
        }
        // Zeroed here while EndSlide clears mSliding, so the check below does not end the same
        // slide twice.
        mSlideCountdown = 0.0f;
        EndSlide(parts, audio);
        player.mHitRegistered = false;
    }
    // With 0.1 s left and a tick of 0.15 s the countdown goes to -0.05, and the slide ends on the
    // following tick.
    if (mSlideCountdown < 0.0f || (mSliding && mSlideCountdown == 0.0f)) {
        mSlideCountdown = 0.0f;
        EndSlide(parts, audio);
    }
    if (!parts.animation->IsDone() && animator.IsCurrentAnim("Attack_End"))
        return mStatus = BranchStatus::Running;
    if (mCooldown > 0.0f) {
        // Set at release but counted only here, once the slide and the end cycle no longer return
        // early, so the rest follows the slide instead of overlapping it.
        mCooldown -= Time::DeltaTime();
        return BranchStatus::Success;
    }
    mCooldown = 0.0f;

    if (Grounded(*parts.body)) {
        if (PlayerAttack::AttackHeld() && !animator.IsCurrentAnim("Attack_Release")) {
            Charge(parts, audio);
            return mStatus = BranchStatus::Running;
        }
        if (PlayerAttack::AttackReleased() &&
            (animator.IsCurrentAnim("Attack_Charged") || animator.IsCurrentAnim("Attack_Windup"))) {
            Release(parts, audio);
            return mStatus = BranchStatus::Running;
        }
        if (audio != nullptr && mChargingSounds > 0) {
            audio->InterruptAudio();
            mChargingSounds = 0;
        }
    }
    mCharge = 0.0f;
    mCharged = false;
    player.mHitRegistered = false;
    return mStatus = BranchStatus::Success;
}

void Action_Player_EarthAttack::Charge(PlayerParts& parts, Audio* audio) {
    PlayerAttack::Steer(parts);
    if (mCharge == 0.0f && audio != nullptr) {
        audio->PlayActiveSound(mChargingSound, true);
        ++mChargingSounds;
    }
    mCharge = PlayerAttack::ChargeAfter(mCharge, Time::DeltaTime(), mChargeLength);
    parts.player->mCharge = mCharge;
    // mCharged lets the charged sound start once, though the charge can stay at 100 for many
    // ticks.
    if (mCharge == 100.0f && !mCharged) {
        if (audio != nullptr) {
            audio->PlayActiveSound(mChargedSound, true);
            audio->StopActiveSound(mChargingSound);
        }
        mCharged = true;
    }
    parts.body->Velocity().x = 0.0f;
    Animator& animator = *parts.animator;
    animator.UpdateFrameDelay("Attack_Windup", kSheet, mChargeLength / 6.0f);
    animator.Play("Attack_Windup", true, kSheet);
    if (!parts.animation->IsDone() && animator.IsCurrentAnim("Attack_Windup"))
        return;
    animator.Play("Attack_Charged", true, kSheet);
}

void Action_Player_EarthAttack::Release(PlayerParts& parts, Audio* audio) {
    parts.animator->Play("Attack_Release", true, kSheet);
    // With mAttackVelocity 100 a charge of 50 gives 100 x 0.05 x 50 + 50 = 300; a charge near 0
    // still gives about 50.
    const float speed = mAttackVelocity * 0.05f * mCharge + 50.0f;
    const float scaleX = parts.transform->Scale().x;
    if (scaleX > 0.0f)
        parts.body->Velocity().x = -speed;
    else if (scaleX < 0.0f)
        parts.body->Velocity().x = speed;
    // With mAttackTimer 1 a charge of 50 slides for 0.5 s, while a charge of 10 would give 0.1 s
    // and is raised to 0.25 s.
    mSlideCountdown = std::max(mCharge * 0.01f * mAttackTimer, 0.25f);
    if (audio != nullptr) {
        // At 100 Charge has already swapped the charging sound for the charged one, so that is the
        // one to stop.
        if (mCharge < 100.0f) {
            audio->StopActiveSound(mChargingSound);
            if (mChargingSounds > 0)
                --mChargingSounds;
        } else {
            audio->StopActiveSound(mChargedSound);
        }
        audio->PlayActiveSound(mSlideSound, true);
    }
    mCooldown = mCooldownDelay;
    mSliding = true;
}

void Action_Player_EarthAttack::EndSlide(PlayerParts& parts, Audio* audio) {
    mSliding = false;
    parts.animator->Play("Attack_End", true, kSheet);
    if (audio != nullptr)
        audio->StopActiveSound(mSlideSound);
}

Branch* Action_Player_EarthAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* earth = dynamic_cast<Action_Player_EarthAttack*>(copy)) {
        earth->mAttackVelocity = mAttackVelocity;
        earth->mAttackTimer = mAttackTimer;
        earth->mChargeLength = mChargeLength;
        earth->mCooldownDelay = mCooldownDelay;
        earth->mManaCost = mManaCost;
        earth->mSlideSound = mSlideSound;
        earth->mChargedSound = mChargedSound;
        earth->mChargingSound = mChargingSound;
        earth->mChargeFinishCue = mChargeFinishCue;
        earth->mSlideCountdown = mSlideCountdown;
        earth->mSliding = mSliding;
        earth->mCharge = mCharge;
        earth->mCooldown = mCooldown;
        earth->mChargingSounds = mChargingSounds;
    }
    return copy;
}

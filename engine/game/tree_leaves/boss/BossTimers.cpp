/*
 * Times the boss's actions by counting mTimer down with the frame's delta time. The two delay
 * decorators hold their child back after it has run, and the second reuses the first one's fields,
 * reading and cloning with a different Tick. The action timer works the other way round: it ticks
 * its child while time remains, then resets the subtree and sees a spell's release animation
 * through. Its mStarted flag separates drawing a new length from carrying on with the current
 * action.
 */
#include "game/tree_leaves/boss/BossTimers.h"

#include "game/tree_leaves/boss/BossNode.h"
#include "core/Random.h"
#include "core/Time.h"
#include "game/boss/BehaviourBoss.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"

namespace {
constexpr const char* kRelease = "Attack_Release";
} // namespace

// ---- BossTimer_ActionDelay ----

void BossTimer_ActionDelay::Read(rapidjson::Value& value) {
    DecoratorBranch::Read(value);
    BossNode::ReadFloat(*this, value, "Delay", mDelay);
    // At zero the first tick reaches the child without waiting.
    mTimer = 0.0f;
}

BranchStatus BossTimer_ActionDelay::Tick() {
    // The tick that takes the timer to zero or below still waits. With a delay of 1.0 and frames
    // of 0.4 the timer goes 0.6, 0.2, -0.2, and the child is ticked on the fourth tick.
    if (mTimer > 0.0f) {
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    const BranchStatus result = TickChild(BranchStatus::Failure);
    if (result == BranchStatus::Failure)
        return mStatus = result;
    // Running arms the delay as well, so a child that needs several ticks gets one per delay.
    mTimer = mDelay;
    return mStatus = result;
}

Branch* BossTimer_ActionDelay::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* node = dynamic_cast<BossTimer_ActionDelay*>(copy)) {
        node->mDelay = mDelay;
        node->mTimer = mTimer;
    }
    return copy;
}

// ---- BossTimer_ActionDelay_Succeder ----

BranchStatus BossTimer_ActionDelay_Succeder::Tick() {
    if (mTimer > 0.0f) {
        mTimer -= Time::DeltaTime();
        return mStatus = BranchStatus::Success;
    }
    const BranchStatus result = TickChild(BranchStatus::Failure);
    if (result != BranchStatus::Failure && result != BranchStatus::Running)
        mTimer = mDelay;
    return mStatus = result;
}

// ---- BossTimer_ActionTimer ----

void BossTimer_ActionTimer::Read(rapidjson::Value& value) {
    DecoratorBranch::Read(value);
    BossNode::ReadFloat(*this, value, "IdleDelay", mIdleDelay);
    BossNode::ReadFloat(*this, value, "SpellDelay", mSpellDelay);
    BossNode::ReadFloat(*this, value, "HoverDelay", mHoverDelay);
    BossNode::ReadFloat(*this, value, "minIdleDelay", mMinIdleDelay);
    BossNode::ReadFloat(*this, value, "minHoverDelay", mMinHoverDelay);
    BossNode::ReadFloat(*this, value, "minSpellDelay", mMinSpellDelay);
    mTimer = 0.0f;
    mStarted = false;
}

BranchStatus BossTimer_ActionTimer::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, 0, parts, mMissing))
        return mStatus = BranchStatus::Failure;
    BehaviourBoss& boss = *parts.boss;
    using BossState = BehaviourBoss::BossState;
    // The length is drawn once per action; drawing it on each tick would keep pushing the end
    // away.
    if (!mStarted) {
        switch (boss.GetCurrentAction()) {
        case BossState::Spellcast:
            mTimer = Random::RangeFloat(mMinSpellDelay, mSpellDelay);
            break;
        case BossState::Hover:
            mTimer = Random::RangeFloat(mMinHoverDelay, mHoverDelay);
            break;
        default:
            mTimer = Random::RangeFloat(mMinIdleDelay, mIdleDelay);
            break;
        }
        mStarted = true;
    }
    if (mTimer > 0.0f) {
        mTimer -= Time::DeltaTime();
        if (TickChild(BranchStatus::Failure) == BranchStatus::Failure) {
            // mStarted stays true, so the next tick skips the draw, finds no time left and goes
            // straight to the ending below.
            mTimer = 0.0f;
            return mStatus = BranchStatus::Failure;
        }
        // A child's Success does not end the action; the child is ticked again until the time is
        // up.
        return mStatus = BranchStatus::Running;
    }

    // The action's time is up.
    mTimer = 0.0f;
    // While the release plays, each tick comes through here again, so the reset and the state
    // change are repeated and must stay harmless to repeat.
    Reset();
    boss.SetActionState(BehaviourEnemy::TimedAction);
    if (boss.GetActiveAction() == BossState::Spellcast) {
        if (!BossNode::Resolve(*this, BossNode::kAnimator | BossNode::kAnimation, parts, mMissing)) {
            mStarted = false;
            return mStatus = BranchStatus::Failure;
        }
        Animator& animator = *parts.animator;
        const BehaviourBoss::SPELL cast = boss.GetCastingSpell();
        // The node stays started while the release plays, so that the ticks until it is done come
        // back here instead of drawing a new length and ticking the child again.
        if (boss.IsSpellReady(cast)) {
            // Clearing the flag first makes this branch run once per cast; later ticks go directly
            // to the wait below.
            boss.SetSpellReady(cast, false);
            if (!animator.IsCurrentAnim(kRelease)) {
                animator.Play(kRelease, true, animator.SpriteSheet());
                return mStatus = BranchStatus::Running;
            }
        }
        // The wait also ends if another cycle has taken the release's place, so the node cannot
        // hang on an animation that is no longer playing.
        if (animator.IsCurrentAnim(kRelease) && !parts.animation->IsDone())
            return mStatus = BranchStatus::Running;
    }
    mStarted = false;
    return mStatus = BranchStatus::Success;
}

Branch* BossTimer_ActionTimer::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* node = dynamic_cast<BossTimer_ActionTimer*>(copy)) {
        node->mIdleDelay = mIdleDelay;
        node->mSpellDelay = mSpellDelay;
        node->mHoverDelay = mHoverDelay;
        node->mMinIdleDelay = mMinIdleDelay;
        node->mMinHoverDelay = mMinHoverDelay;
        node->mMinSpellDelay = mMinSpellDelay;
        node->mStarted = mStarted;
        node->mTimer = 0.0f;
    }
    return copy;
}

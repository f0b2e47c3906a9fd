/*
 * Runs one stagger as a countdown spread over many ticks. While mTimer is above zero, Tick
 * animates, tints and drains; the first tick that finds it at zero or below cleans up and rewinds
 * it for the next hurt. The unit's hurt flag opens this path and stays set until that clean-up, so
 * the node has to be ticked until it fails. A restart zeroes the timer, which sends a hurt unit
 * straight to the clean-up.
 */
#include "game/tree_leaves/enemy/EntityIsHurt.h"

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"

void EntityIsHurt::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "StaggerTimer", mStaggerTimer);
    EnemyNode::ReadString(*this, value, "Anim", mAnim);
    EnemyNode::ReadString(*this, value, "SFX_HIT", mHitSound);
    mTimer = mStaggerTimer;
}

BranchStatus EntityIsHurt::Tick() {
    Blackboard* board = BranchContext::BoardOf(*this);
    if (board == nullptr)
        return mStatus = BranchStatus::Failure;
    auto* unit = dynamic_cast<BehaviourUnit*>(board->mUnit);
    Sprite* sprite = BranchContext::ComponentOf<Sprite>(*this);
    Animator* animator = BranchContext::ComponentOf<Animator>(*this);
    if (unit == nullptr || sprite == nullptr || animator == nullptr) {
        mMissing.Report(*this, unit == nullptr ? "unit" : sprite == nullptr ? "Sprite" : "Animator");
        return mStatus = BranchStatus::Success;
    }
    if (!unit->UnitIsHurt())
        return mStatus = BranchStatus::Success;

    if (mTimer > 0.0f) {
        // The exact comparison works because mTimer is a plain copy of mStaggerTimer until the
        // first subtraction below.
        if (mTimer == mStaggerTimer)
            EnemyNode::PostOnAudio(*this, mHitSound);
        const float dt = Time::DeltaTime();
        mTimer -= dt;
        if (!animator->IsCurrentAnim(mAnim)) {
            EnemyNode::PostByName(mHitSound);
            animator->Play(mAnim, true);
        }
        // The tenths left, cut to a whole number, choose the tint: 0.57 s gives 5, odd, so plain;
        // 0.43 s gives 4, even, so red.
        sprite->SetTint(static_cast<int>(mTimer * 10.0f) % 2 != 0 ? EnemyNode::kPlain : EnemyNode::kRed);
        if (StaggerPool* stagger = BranchContext::ComponentOf<StaggerPool>(*this)) {
            // PoolCurr restarts the pool's decay delay and clamps the value first.
            float& value = stagger->PoolCurr();
            // Each tick takes its share of a full pool: with a maximum of 100 and a stagger of 0.5
            // s, a tick of 0.1 s takes 20.
            value -= stagger->PoolMax() / mStaggerTimer * dt;
        }
        return mStatus = BranchStatus::Running;
    }

    unit->SetIsHurtFlag(false);
    if (EnemyNode::HasTag(*this, "Enemy")) {
        if (auto* enemy = dynamic_cast<BehaviourEnemy*>(unit))
            enemy->FacePlayer();
        EnemyNode::StopHorizontally(*this);
    }
    mTimer = mStaggerTimer;
    sprite->SetTint(EnemyNode::kPlain);
    animator->Play("Idle", false);
    return mStatus = BranchStatus::Failure;
}

Branch* EntityIsHurt::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* hurt = dynamic_cast<EntityIsHurt*>(copy)) {
        hurt->mStaggerTimer = mStaggerTimer;
        hurt->mAnim = mAnim;
        hurt->mHitSound = mHitSound;
        hurt->mTimer = mStaggerTimer;
    }
    return copy;
}

/*
 * Blinks the sprite red for mHitTimer seconds after a hit and succeeds on every path.
 */
#include "game/tree_leaves/enemy/EnemyIsHit.h"

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Sprite.h"

void EnemyIsHit::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "HitTimer", mHitTimer);
    mTimer = mHitTimer;
}

BranchStatus EnemyIsHit::Tick() {
    BehaviourEnemy* enemy = BranchContext::UnitOf<BehaviourEnemy>(*this);
    Sprite* sprite = BranchContext::ComponentOf<Sprite>(*this);
    if (enemy == nullptr || sprite == nullptr) {
        mMissing.Report(*this, enemy == nullptr ? "BehaviourEnemy unit" : "Sprite");
        return mStatus = BranchStatus::Success;
    }
    if (enemy->mHit && !enemy->UnitIsHurt()) {
        if (mTimer > 0.0f) {
            // The two are equal until time is first taken off, so the sound belongs to the start
            // of the flash.
            if (mTimer == mHitTimer)
                EnemyNode::PostOnAudio(*this, "PLAY_ENE_IS_HIT");
            mTimer -= Time::DeltaTime();
            // Tenths of a second alternate: 0.45 gives 4, even and red; 0.35 gives 3, odd, and
            // falls through to the plain tint.
            if (static_cast<int>(mTimer * 10.0f) % 2 == 0) {
                sprite->SetTint(EnemyNode::kRed);
                return mStatus = BranchStatus::Success;
            }
        } else {
            enemy->mHit = false;
            mTimer = mHitTimer;
        }
    } else if (enemy->UnitIsHurt()) {
        // Being hurt cancels the flash and rewinds the timer for the next hit.
        enemy->mHit = false;
        mTimer = mHitTimer;
    }
    sprite->SetTint(EnemyNode::kPlain);
    return mStatus = BranchStatus::Success;
}

Branch* EnemyIsHit::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* hit = dynamic_cast<EnemyIsHit*>(copy)) {
        hit->mHitTimer = mHitTimer;
        // The copy starts with a full timer, even if this node is in mid-flash.
        hit->mTimer = mHitTimer;
    }
    return copy;
}

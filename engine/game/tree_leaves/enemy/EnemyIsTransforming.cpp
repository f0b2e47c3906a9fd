/*
 * Carries an enemy through a change of element, spread over many ticks by the enemy's
 * mIsTransforming flag. While mNextElement differs from mElement, Tick moves the shield and
 * stagger and waits for the "Transform" cycle, then calls SetElement and sets mSecondPhase. A
 * later tick that finds the two equal starts the sound and cycle of the new element once, waits
 * again and clears the flag. With the flag clear, a tick does little more than fade the shield
 * bar.
 */
#include "game/tree_leaves/enemy/EnemyIsTransforming.h"

#include <algorithm>

#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "ui/StatBar.h"
#include "world/Physics.h"

namespace {

const char* TransformSound(BehaviourUnit::Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "PLAY_TRANSFORM_FIRE";
    case BehaviourUnit::Lightning:
        return "PLAY_TRANSFORM_lIGHTNING";
    case BehaviourUnit::Earth:
        return "PLAY_TRANSFORM_EARTH";
    default:
        return "";
    }
}

} // namespace

BranchStatus EnemyIsTransforming::Tick() {
    BehaviourEnemy* enemy = BranchContext::UnitOf<BehaviourEnemy>(*this);
    Sprite* sprite = BranchContext::ComponentOf<Sprite>(*this);
    Animator* animator = BranchContext::ComponentOf<Animator>(*this);
    Animation* animation = BranchContext::ComponentOf<Animation>(*this);
    Physics* body = BranchContext::ComponentOf<Physics>(*this);
    HealthPool* health = BranchContext::ComponentOf<HealthPool>(*this);
    if (enemy == nullptr || sprite == nullptr || animator == nullptr || animation == nullptr || body == nullptr ||
        health == nullptr) {
        // Names the first absent part, in the order of the test above. The result is Success, so
        // an enemy without these parts does not hold the tree here.
        mMissing.Report(*this, enemy == nullptr       ? "BehaviourEnemy unit"
                               : sprite == nullptr    ? "Sprite"
                               : animator == nullptr  ? "Animator"
                               : animation == nullptr ? "Animation"
                               : body == nullptr      ? "Physics"
                                                      : "HealthPool");
        return mStatus = BranchStatus::Success;
    }
    KeepEffects();
    const float dt = Time::DeltaTime();
    if (!enemy->mIsTransforming) {
        FadeShieldBar(dt);
        return mStatus = BranchStatus::Success;
    }
    // The red of a hit flash would otherwise stay on the sprite through the change.
    sprite->SetTint(EnemyNode::kPlain);
    body->Velocity().x = 0.0f;

    if (enemy->mNextElement != enemy->mElement) {
        // Leaving the old element: the shield grows to the health while the stagger drains.
        const float current = health->PoolCurr();
        // Both rates divide by this time, so a zero or negative one leaves the pools as they are.
        if (mTransformTimer > 0.0f) {
            if (ShieldPool* shield = BranchContext::ComponentOf<ShieldPool>(*this)) {
                float& value = shield->PoolCurr();
                // With health 100, a time of 2 and a tick of 0.1, the shield gains 5 per tick and
                // stops at 100.
                value = std::min(value + current / mTransformTimer * dt, current);
            }
            if (StaggerPool* stagger = BranchContext::ComponentOf<StaggerPool>(*this)) {
                float& value = stagger->PoolCurr();
                value -= stagger->PoolMax() / mTransformTimer * dt;
            }
        }
        if (!animator->IsCurrentAnim("Transform")) {
            PlayTimed(*animator, "Transform", enemy->mElement != BehaviourUnit::Powerless ? "Powerless" : "");
            SpawnEffect(*enemy);
        }
        // Asked again because the Animator may not have taken the cycle; waiting for its end would
        // then hold the node at Running.
        if (!animator->IsCurrentAnim("Transform"))
            return mStatus = BranchStatus::Success;
        if (!animation->IsDone())
            return mStatus = BranchStatus::Running;
        // The wait counts down only after the cycle is done. The second phase refills it with half
        // of mTransformTimer, so 2 seconds gives a wait of 1.
        if (mWait && mWaitTimer > 0.0f) {
            mWaitTimer -= dt;
            return mStatus = BranchStatus::Running;
        }
        enemy->SetElement(enemy->mNextElement);
        mSecondPhase = true;
        EndEffect();
        return mStatus = BranchStatus::Success;
    }

    // Entering the new element.
    if (mSecondPhase) {
        // mSecondPhase lets this happen once; later ticks only wait for the cycle, which would
        // otherwise start over each time.
        EnemyNode::PostByName(TransformSound(enemy->mElement));
        PlayTimed(*animator, "Transform", "");
        mSecondPhase = false;
    }
    if (animator->IsCurrentAnim("Transform") && !animation->IsDone())
        return mStatus = BranchStatus::Running;
    // Done, or the Animator never switched to the cycle: the change is over either way.
    if (mWait)
        mWaitTimer = mTransformTimer / 2.0f;
    enemy->mIsTransforming = false;
    return mStatus = BranchStatus::Success;
}

// Takes 1.5 of alpha per mTransformTimer: with 3 seconds that is 0.5 a second, so a bar at alpha 1
// is gone after 2.
void EnemyIsTransforming::FadeShieldBar(float dt) {
    StatBar* bars = BranchContext::ComponentOf<StatBar>(*this);
    StatBar::StatViewBar* bar = bars != nullptr ? bars->GetStatbarData("ShieldPool") : nullptr;
    if (bar == nullptr || !(bar->tint.a > 0.0f) || !(mTransformTimer > 0.0f))
        return;
    bar->tint.a -= 1.5f / mTransformTimer * dt;
}

/*
 * Runs a timed charge in which the animation and the particles both take their length from
 * mChargeTime. The parent hands the time in through SetValue, and it takes hold at the next start,
 * not in a running cycle. Tick starts the cycle and later knows its end by another cycle being
 * current, with mCharging telling that end from a fresh start. Each start goes through
 * SpawnEffect, which calls KeepEffect when there is no emitter yet; Shutdown lets the effect go.
 */
#include "game/tree_leaves/enemy/EnemyAction_Charging.h"

#include <cmath>

#include "ecs/Transform.h"
#include "game/effects/BehaviourRideAlong.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/PhysicsMod.h"
#include "particles/TransformMod.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace EnemyNode;

namespace {

constexpr const char* kCycle = "Charge_Attack";
constexpr std::string_view kEffect = "VFX_EnemyCharge";

template <class T>
T* ModOf(ParticleEmitter& emitter) {
    return static_cast<T*>(emitter.GetParticleComponent(T::TypeName()));
}

} // namespace

void EnemyAction_Charging::SetValue(void* value) {
    // A null pointer leaves the current charge time as it is.
    if (value == nullptr)
        return;
    const float seconds = *static_cast<const float*>(value);
    // Keeps the time finite and above zero, as SpawnEffect divides by it.
    mChargeTime = std::isfinite(seconds) && seconds > 0.0f ? seconds : kDefaultChargeTime;
}

BranchStatus EnemyAction_Charging::Tick() {
    EnemyParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    BehaviourEnemy& enemy = *parts.enemy;
    enemy.mActionState = BehaviourEnemy::Charging;
    StopHorizontally(*parts.body);
    Animator& animator = *parts.animator;
    // A cycle that was started here but is no longer current has ended; clearing the flag lets the
    // next tick start a new charge.
    if (mCharging && !animator.IsCurrentAnim(kCycle)) {
        mCharging = false;
        return mStatus = BranchStatus::Failure;
    }
    if (!animator.IsCurrentAnim(kCycle)) {
        // The cycle is stretched before it starts, so that this run already lasts the charge time.
        if (const Animator::AnimationCycle* cycle = animator.FindAnimationCycle(kCycle); cycle && cycle->frameCount > 0)
            animator.UpdateFrameDelay(kCycle, "", mChargeTime / static_cast<float>(cycle->frameCount));
        // With 8 frames and a charge time of 2 seconds, each frame now lasts 0.25 seconds. If Play
        // refuses, mCharging stays false and the next tick tries again.
        if (animator.Play(kCycle, true, "")) {
            SpawnEffect(parts);
            enemy.FacePlayer();
            mCharging = true;
        }
    }
    return mStatus = BranchStatus::Success;
}

ParticleEmitter* EnemyAction_Charging::KeepEffect(EnemyParts& parts) {
    ECS& store = *parts.store;
    if (!mEffect.BuildIdle(store, kEffect))
        return nullptr;
    if (BehaviourRideAlong* ride = FindOn<BehaviourRideAlong>(store, mEffect.Id())) {
        ride->SetDriver(parts.enemy->ID());
        ride->SetPersistent(true);
    }
    return mEffect.Emitter(store);
}

void EnemyAction_Charging::SpawnEffect(EnemyParts& parts) {
    ECS& store = *parts.store;
    ParticleEmitter* emitter = mEffect.Emitter(store);
    if (emitter == nullptr)
        emitter = KeepEffect(parts);
    if (emitter == nullptr)
        return;
    emitter->Restart();
    if (Transform* transform = FindOn<Transform>(store, mEffect.Id()))
        transform->Translation() = parts.transform->GetTranslation();
    TransformMod* shape = ModOf<TransformMod>(*emitter);
    PhysicsMod* motion = ModOf<PhysicsMod>(*emitter);
    LifetimeMod* life = ModOf<LifetimeMod>(*emitter);
    // Without all three modules the effect still runs, but is not fitted to the enemy's height or
    // the charge time.
    if (shape == nullptr || motion == nullptr || life == nullptr)
        return;
    ColliderPlatforming* collider = FindOn<ColliderPlatforming>(store, parts.enemy->ID());
    const float height = collider != nullptr ? collider->Scale().y : 0.0f;
    if (collider != nullptr)
        shape->Offset = collider->Offset().glm();
    shape->Radius1 = height;
    shape->Radius2 = height;
    // At a steady speed a particle covers the diameter in its lifetime: height 100 and 2 seconds
    // give a speed of 100, so 200 units. Without a collider, radii and speed are 0.
    motion->StartSpeed = 2.0f * height / mChargeTime;
    life->MaxLifetime = mChargeTime;
    life->MinLifetime = mChargeTime;
}

void EnemyAction_Charging::Shutdown() {
    ECS* store = BranchContext::StoreOf(*this);
    // Without its enemy the ride is an ordinary one again: it ends within its lifetime at the latest.
    BehaviourRideAlong* ride = store != nullptr && mEffect.Emitter(*store) != nullptr
                                   ? FindOn<BehaviourRideAlong>(*store, mEffect.Id())
                                   : nullptr;
    if (ride != nullptr) {
        ride->SetPersistent(false);
        ride->SetTimeLeft(ride->LifeTime());
    }
    mEffect.Release(store);
}

/*
 * Starts an enemy's charge and notices when it is over. The parent hands in the charge time
 * through SetValue; Tick stops the enemy, stretches and starts the cycle, and SpawnEffect fits the
 * particle effect to the same time and to the enemy's height. mCharging links the ticks: it is set
 * when the cycle starts and cleared when another cycle is found in its place.
 */
#include "behaviour_tree/enemy/EnemyAction_Charging.h"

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
#include "scene/QWEntityFactory.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace EnemyNode;

namespace {

constexpr const char* kCycle = "Charge_Attack";

// The cast is unchecked and relies on the emitter returning the mod that goes by T's type name.
// Null stays null.
template <class T>
T* ModOf(ParticleEmitter& emitter) {
    return static_cast<T*>(emitter.GetParticleComponent(T::TypeName()));
}

} // namespace

void EnemyAction_Charging::SetValue(void* value) {
    if (value == nullptr)
        return;
    const float seconds = *static_cast<const float*>(value);
    // Zero, negative, infinite and NaN times fall back to the default, so the divisions by
    // mChargeTime get a positive, finite number. A null pointer keeps the earlier time.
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
    // This must come before the start below, which would otherwise begin a new charge in the same
    // tick. Clearing the flag limits the Failure to one tick.
    if (mCharging && !animator.IsCurrentAnim(kCycle)) {
        mCharging = false;
        return mStatus = BranchStatus::Failure;
    }
    if (!animator.IsCurrentAnim(kCycle)) {
        // The cycle is stretched before it starts, so that this run already lasts the charge time.
        if (const Animator::AnimationCycle* cycle = animator.FindAnimationCycle(kCycle); cycle && cycle->frameCount > 0)
            animator.UpdateFrameDelay(kCycle, "", mChargeTime / static_cast<float>(cycle->frameCount));
        // Effect, facing and flag depend on Play accepting the cycle; if it refuses, the next tick
        // tries again.
        if (animator.Play(kCycle, true, "")) {
            SpawnEffect(parts);
            enemy.FacePlayer();
            mCharging = true;
        }
    }
    // Success is also the result while the charge is running; this node does not return Running.
    return mStatus = BranchStatus::Success;
}

void EnemyAction_Charging::SpawnEffect(EnemyParts& parts) {
    const unsigned effect = QWEntityFactory::Build(parts.store, "VFX_EnemyCharge").ID();
    ParticleEmitter* emitter = effect != 0 ? FindOn<ParticleEmitter>(*parts.store, effect) : nullptr;
    if (emitter == nullptr)
        return;
    const unsigned enemy = parts.enemy->ID();
    if (BehaviourRideAlong* ride = FindOn<BehaviourRideAlong>(*parts.store, effect))
        ride->SetDriver(enemy);
    TransformMod* shape = ModOf<TransformMod>(*emitter);
    PhysicsMod* motion = ModOf<PhysicsMod>(*emitter);
    LifetimeMod* life = ModOf<LifetimeMod>(*emitter);
    // An effect that lacks one of the mods keeps its archetype's settings and position, though it
    // already has its driver.
    if (shape == nullptr || motion == nullptr || life == nullptr)
        return;
    ColliderPlatforming* collider = FindOn<ColliderPlatforming>(*parts.store, enemy);
    const float height = collider != nullptr ? collider->Scale().y : 0.0f;
    if (collider != nullptr)
        shape->Offset = collider->Offset().glm();
    shape->Radius1 = height;
    shape->Radius2 = height;
    // At this speed a particle covers twice the height in the charge time: height 3 and 1.5
    // seconds give 4 units a second, 6 in all. Without a collider, radii and speed are zero.
    motion->StartSpeed = 2.0f * height / mChargeTime;
    life->MaxLifetime = mChargeTime;
    life->MinLifetime = mChargeTime;
    emitter->DestroyOnDone();
    if (Transform* transform = FindOn<Transform>(*parts.store, effect))
        transform->Translation() = parts.transform->GetTranslation();
}

/*
 * Holds the parameters of an enemy's transformation and the steps that show it: a cycle and a
 * particle effect, both timed by mTransformTimer. SpawnEffect records the effect's id and serial,
 * and EndEffect uses the pair to destroy that very entity. A new spawn overwrites the pair, so an
 * earlier effect has to be ended first.
 */
#include "behaviour_tree/enemy/TransformLeaf.h"

#include "behaviour_tree/player/PlayerAttack.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/TransformMod.h"
#include "scene/QWEntityFactory.h"
#include "world/ColliderPlatforming.h"

void TransformLeaf::Read(rapidjson::Value& value) {
    EnemyNode::ReadFloat(*this, value, "TransformTimer", mTransformTimer);
    EnemyNode::ReadLiteralTrue(value, "Wait", mWait);
}

Branch* TransformLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* leaf = dynamic_cast<TransformLeaf*>(copy)) {
        leaf->mTransformTimer = mTransformTimer;
        leaf->mWait = mWait;
        leaf->mSecondPhase = mSecondPhase;
        leaf->mEffect = mEffect;
        leaf->mEffectSerial = mEffectSerial;
        // Derived from the duration, not copied, so the clone does not take the original's current
        // value: a duration of 3 gives 1.5.
        leaf->mWaitTimer = mTransformTimer / 2.0f;
    }
    return copy;
}

void TransformLeaf::PlayTimed(Animator& animator, const char* cycle, const char* sheet) const {
    PlayerAttack::SpreadCycle(animator, cycle, sheet, mTransformTimer);
    animator.Play(cycle, true, sheet);
}

void TransformLeaf::SpawnEffect(BehaviourEnemy& enemy) {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr)
        return;
    const std::string archetype =
        "VFX_" + std::string(BehaviourEnemy::ElementSetName(enemy.mNextElement)) + "Transform";
    mEffect = QWEntityFactory::Build(ecs, archetype).ID();
    // Id 0 stands for no effect, here and in EndEffect.
    if (mEffect == 0)
        return;
    // Ids are reused, so the serial is kept to tell this effect from a later entity with the same
    // id.
    mEffectSerial = ecs->EManager().Serial(mEffect);
    ColliderPlatforming* feet = BranchContext::ComponentOf<ColliderPlatforming>(*this);
    auto* emitters = ecs->FindComponentManager<ParticleEmitter>();
    ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(mEffect) : nullptr;
    bool shaped = false;
    if (emitter != nullptr && feet != nullptr) {
        auto* ring = dynamic_cast<TransformMod*>(emitter->GetParticleComponent("TransformMod"));
        auto* life = dynamic_cast<LifetimeMod*>(emitter->GetParticleComponent("LifetimeMod"));
        // All three modifiers must be there before any is changed, so an effect is never half
        // shaped. PhysicsMod is only checked for, not altered.
        if (ring != nullptr && life != nullptr && emitter->GetParticleComponent("PhysicsMod") != nullptr) {
            ring->Radius1 = feet->Scale().y;
            ring->Radius2 = 0.0f;
            // Equal limits give every particle the same lifetime, the length of the
            // transformation.
            life->MaxLifetime = mTransformTimer;
            life->MinLifetime = mTransformTimer;
            emitter->DestroyOnDone();
            shaped = true;
        }
    }
    // An unshaped effect is only reported: it keeps its own settings, is still placed below, and
    // EndEffect still removes it.
    if (!shaped)
        mShapeless.Report(*this, "ColliderPlatforming, or its transformation effect has no ParticleEmitter with a "
                                 "TransformMod, PhysicsMod and LifetimeMod");
    auto* transforms = ecs->FindComponentManager<Transform>();
    Transform* at = transforms != nullptr ? transforms->Find(mEffect) : nullptr;
    // Lowers the effect by half the collider's height: a y of 100 and a height of 40 give 80.
    if (at != nullptr && feet != nullptr)
        at->Translation() = vector2D(feet->Translation().x, feet->Translation().y - feet->Scale().y / 2.0f);
}

void TransformLeaf::EndEffect() {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr || mEffect == 0)
        return;
    // The effect may have gone by itself and its id gone to another entity.
    if (ecs->EManager().Serial(mEffect) == mEffectSerial && !ecs->EntityIsDestroyed(mEffect))
        ecs->SetToDestroyEntity(mEffect, true);
    // Forgetting the id makes a repeated call harmless.
    mEffect = 0;
}

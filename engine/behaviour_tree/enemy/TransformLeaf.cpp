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
        leaf->mWaitTimer = mTransformTimer / 2.0f;
    }
    return copy;
}

void TransformLeaf::PlayTimed(Animator& animator, const char* cycle, const char* sheet) const {
    // The sheet Play picks for an empty name: the element's sheet before the one now showing.
    const std::string target = *sheet != '\0'                    ? std::string(sheet)
                               : !animator.SpriteSheet().empty() ? animator.SpriteSheet()
                                                                 : animator.CurrentSheet();
    PlayerAttack::SpreadCycle(animator, cycle, target.c_str(), mTransformTimer);
    animator.Play(cycle, true, target);
}

void TransformLeaf::SpawnEffect(BehaviourEnemy& enemy) {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr)
        return;
    const std::string archetype =
        "VFX_" + std::string(BehaviourEnemy::ElementSetName(enemy.mNextElement)) + "Transform";
    mEffect = QWEntityFactory::Build(ecs, archetype).ID();
    if (mEffect == 0)
        return;
    mEffectSerial = ecs->EManager().Serial(mEffect);
    ColliderPlatforming* feet = BranchContext::ComponentOf<ColliderPlatforming>(*this);
    auto* emitters = ecs->FindComponentManager<ParticleEmitter>();
    auto* transforms = ecs->FindComponentManager<Transform>();
    ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(mEffect) : nullptr;
    Transform* at = transforms != nullptr ? transforms->Find(mEffect) : nullptr;
    auto* ring = emitter != nullptr ? dynamic_cast<TransformMod*>(emitter->GetParticleComponent("TransformMod")) : nullptr;
    auto* life = emitter != nullptr ? dynamic_cast<LifetimeMod*>(emitter->GetParticleComponent("LifetimeMod")) : nullptr;
    if (ring == nullptr || life == nullptr || emitter->GetParticleComponent("PhysicsMod") == nullptr || at == nullptr ||
        feet == nullptr) {
        mMissing.Report(*this, "transformation effect \"" + archetype +
                                   "\" with a ParticleEmitter, TransformMod, PhysicsMod and LifetimeMod (or a "
                                   "ColliderPlatforming to place it at)");
        return;
    }
    ring->Radius1 = feet->Scale().y;
    ring->Radius2 = 0.0f;
    life->MaxLifetime = mTransformTimer;
    life->MinLifetime = mTransformTimer;
    emitter->DestroyOnDone();
    at->Translation() = vector2D(feet->Translation().x, feet->Translation().y - feet->Scale().y / 2.0f);
}

void TransformLeaf::EndEffect() {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr || mEffect == 0)
        return;
    // The effect may have gone by itself and its id gone to another entity.
    if (ecs->EManager().Serial(mEffect) == mEffectSerial && !ecs->EntityIsDestroyed(mEffect))
        ecs->SetToDestroyEntity(mEffect, true);
    mEffect = 0;
}

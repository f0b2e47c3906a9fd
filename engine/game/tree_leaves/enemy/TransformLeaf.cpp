/*
 * Times the transformation cycles and runs the effect that goes with them. KeepEffects prepares
 * one resting effect per change element; SpawnEffect wakes and restarts the one for the enemy's
 * next element, or builds it if none is ready, and then fits it to the enemy's collider. EndEffect
 * puts a kept effect back to rest and destroys any other. The pair mEffect and mEffectSerial links
 * the two calls: it names the effect now showing and tells whether that entity is still the same
 * one.
 */
#include "game/tree_leaves/enemy/TransformLeaf.h"

#include <iterator>

#include "game/tree_leaves/player/PlayerAttack.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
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
        // The running effect is copied by id and serial, but the kept slots are not copied here.
        leaf->mEffectSerial = mEffectSerial;
        // A transformation of 3 seconds gives the copy a wait of 1.5, whatever is left of this
        // leaf's own wait.
        leaf->mWaitTimer = mTransformTimer / 2.0f;
    }
    return copy;
}

void TransformLeaf::PlayTimed(Animator& animator, const char* cycle, const char* sheet) const {
    // The sheet Play picks for an empty name: the element's sheet before the one now showing.
    const std::string target = *sheet != '\0'                    ? std::string(sheet)
                               : !animator.SpriteSheet().empty() ? animator.SpriteSheet()
                                                                 : animator.CurrentSheet();
    // The cycle is spread before it is played, and on the very sheet that Play then receives;
    // otherwise the new timing could land on a different sheet from the one shown.
    PlayerAttack::SpreadCycle(animator, cycle, target.c_str(), mTransformTimer);
    animator.Play(cycle, true, target);
}

namespace {

// The transformation effect's archetype for an element: "VFX_" + its name + "Transform".
std::string_view EffectArchetype(BehaviourUnit::Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "VFX_FireTransform";
    case BehaviourUnit::Lightning:
        return "VFX_LightningTransform";
    case BehaviourUnit::Earth:
        return "VFX_EarthTransform";
    default:
        return "VFX_PowerlessTransform";
    }
}

// The elements an enemy changes into.
constexpr BehaviourUnit::Elements kChangeElements[] = {BehaviourUnit::Fire, BehaviourUnit::Lightning,
                                                       BehaviourUnit::Earth};

} // namespace

void TransformLeaf::KeepEffects() {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (mEffectsKept || ecs == nullptr)
        return;
    // Set before the loop, so an element that could not be built is not tried again here on every
    // call; Shutdown clears it. Slots that already hold a live emitter are left alone.
    mEffectsKept = true;
    // An effect without an emitter is not kept; a change that asks for it builds it and reports it.
    for (BehaviourUnit::Elements element : kChangeElements)
        if (mKept[element].Emitter(*ecs) == nullptr && mKept[element].BuildIdle(*ecs, EffectArchetype(element)))
            mKept[element].Rest(*ecs);
}

void TransformLeaf::SpawnEffect(BehaviourEnemy& enemy) {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr)
        return;
    const int element = enemy.mNextElement;
    // The element indexes mKept, so a number outside 0 to 4 gets no slot. Its effect is then built
    // for this one change and not held.
    KeptEffect* kept = element >= 0 && element < static_cast<int>(std::size(mKept)) ? &mKept[element] : nullptr;
    const std::string_view archetype = EffectArchetype(enemy.mNextElement);
    // Emitter answers null for an effect that has gone, so a stale slot falls through to the
    // branches below and is filled again there.
    if (ParticleEmitter* ready = kept != nullptr ? kept->Emitter(*ecs) : nullptr) {
        mEffect = kept->Id();
        kept->Wake(*ecs);
        ready->Restart();
    } else if (kept != nullptr && kept->Lacks() == KeptEffect::Lack::Archetype) {
        // Keeping it found no archetype to build (a missing one was reported as it was looked up):
        // nothing is built while the level runs.
        mEffect = 0;
        return;
    } else {
        // Reached when the slot is empty, its effect has gone, or its archetype lacked an emitter.
        // Holding the new entity lets the next change restart it instead of building another.
        mEffect = QWEntityFactory::Build(ecs, archetype).ID();
        if (mEffect == 0)
            return;
        if (kept != nullptr)
            kept->Hold(*ecs, mEffect);
    }
    // Taken on both routes, restarted or newly built, because EndEffect compares it before it
    // touches the entity.
    mEffectSerial = ecs->EManager().Serial(mEffect);
    ColliderPlatforming* feet = BranchContext::ComponentOf<ColliderPlatforming>(*this);
    ParticleEmitter* emitter = FindOn<ParticleEmitter>(*ecs, mEffect);
    Transform* at = FindOn<Transform>(*ecs, mEffect);
    auto* ring =
        emitter != nullptr ? dynamic_cast<TransformMod*>(emitter->GetParticleComponent("TransformMod")) : nullptr;
    auto* life =
        emitter != nullptr ? dynamic_cast<LifetimeMod*>(emitter->GetParticleComponent("LifetimeMod")) : nullptr;
    // The order matters: ring is null whenever emitter is, so the test stops before emitter is
    // dereferenced. An effect that fails here keeps running with its own settings, and since
    // mEffect is already set, EndEffect still ends it.
    if (ring == nullptr || life == nullptr || emitter->GetParticleComponent("PhysicsMod") == nullptr || at == nullptr ||
        feet == nullptr) {
        if (!mMissing.Reported())
            mMissing.Report(*this, "transformation effect \"" + std::string(archetype) +
                                       "\" with a ParticleEmitter, TransformMod, PhysicsMod and LifetimeMod (or "
                                       "a ColliderPlatforming to place it at)");
        return;
    }
    // These values are written at every start, since a kept effect still carries those of its last
    // change.
    ring->Radius1 = feet->Scale().y;
    ring->Radius2 = 0.0f;
    life->MaxLifetime = mTransformTimer;
    life->MinLifetime = mTransformTimer;
    // Half the height below the collider's centre: a centre at y 10 with a height of 4 puts the
    // effect at y 8.
    at->Translation() = vector2D(feet->Translation().x, feet->Translation().y - feet->Scale().y / 2.0f);
}

void TransformLeaf::EndEffect() {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr || mEffect == 0)
        return;
    // The effect may have gone by itself and its id gone to another entity.
    if (ecs->EManager().Serial(mEffect) == mEffectSerial && !ecs->EntityIsDestroyed(mEffect)) {
        // The slot is found by id and serial together, not by the enemy's next element, which may
        // have changed since the effect started.
        KeptEffect* kept = nullptr;
        for (KeptEffect& slot : mKept)
            if (slot.Is(mEffect, mEffectSerial))
                kept = &slot;
        ParticleEmitter* emitter = FindOn<ParticleEmitter>(*ecs, mEffect);
        if (kept != nullptr && emitter != nullptr) {
            // Hidden as it is, and still: nothing of it shows again until the next change restarts it.
            emitter->setUpdate(false);
            kept->Rest(*ecs);
        } else {
            // The slot must let go before the entity is destroyed, so that the next change builds
            // a new effect.
            if (kept != nullptr)
                kept->Forget();
            if (emitter != nullptr)
                emitter->DestroyOnDone();
            ecs->SetToDestroyEntity(mEffect, true);
        }
    }
    mEffect = 0;
}

void TransformLeaf::Shutdown() {
    RestartLeaf::Shutdown();
    ECS* ecs = BranchContext::StoreOf(*this);
    // Release also takes a null store; the slot is then only emptied.
    for (KeptEffect& kept : mKept)
        kept.Release(ecs);
    // Lets KeepEffects prepare the slots again if the node is used after this.
    mEffectsKept = false;
}

/*
 * Carries out a requested change of element in two parts, spread over many ticks. LeaveElement
 * plays the old element out, sets the new one on the unit and raises mSecondPhase; EnterElement
 * then plays the new element in and clears both that flag and the unit's request. Tick picks the
 * part by comparing the unit's current and next element, so the step between the parts is the
 * SetElement call. Each part starts its cycle only when it is not already running and then waits
 * for the animation to finish. The particle effect belongs to the first part of a change to
 * anything but Powerless.
 */
#include "behaviour_tree/boss/BossIsTransforming.h"

#include <string>

#include "behaviour_tree/boss/BossActionParts.h"
#include "core/EventList.h"
#include "core/JsonHelper.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "particles/LifetimeMod.h"
#include "particles/ParticleEmitter.h"
#include "particles/PhysicsMod.h"
#include "particles/TransformMod.h"
#include "scene/QWEntityFactory.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

using Elements = BehaviourUnit::Elements;

// Init and Shutdown must use the same name, since the callback is removed by this name and the
// node.
constexpr const char* kResetCallback = "ResetTransform";
const std::string kPowerlessSheet = "Powerless";
// An empty name makes SheetFor choose the Animator's own sheet.
const std::string kOwnSheet;

// LeavingCycle and EnteringSound are called only after this test, so their default case stands for
// Earth alone.
bool Elemental(Elements element) {
    return element == BehaviourUnit::Fire || element == BehaviourUnit::Lightning || element == BehaviourUnit::Earth;
}

const char* LeavingCycle(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire: return "Fire_OFF";
    case BehaviourUnit::Lightning: return "Lightning_OFF";
    default: return "Earth_OFF";
    }
}

const char* EnteringSound(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire: return "PLAY_TRANSFORM_FIRE";
    case BehaviourUnit::Lightning: return "PLAY_TRANSFORM_lIGHTNING";
    default: return "PLAY_TRANSFORM_EARTH";
    }
}

// The caller has ruled out only Powerless here, so a next element other than Fire or Lightning
// gets the Earth effect.
const char* EffectArchetype(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire: return "VFX_FireTransform";
    case BehaviourUnit::Lightning: return "VFX_LightningTransform";
    default: return "VFX_EarthTransform";
    }
}

// The sheet a cycle plays on: the one named, else the Animator's own (the element's).
const std::string& SheetFor(const Animator& animator, const std::string& sheet) {
    if (!sheet.empty())
        return sheet;
    return animator.SpriteSheet().empty() ? animator.CurrentSheet() : animator.SpriteSheet();
}

// The cycle is the current one on that sheet. A change may leave its "Transform" current on the
// sheet it ran on; the next "Transform" on another sheet is a new run, not that one.
bool Runs(const Animator& animator, const char* cycle, const std::string& sheet) {
    return animator.IsCurrentAnim(cycle) && animator.CurrentSheet() == SheetFor(animator, sheet);
}

} // namespace

void BossIsTransforming::Read(rapidjson::Value& value) {
    BossActions::ReadNumber(*this, value, "TransformTimer", mTransformTimer);
    // An absent "Wait", or any value but the literal true, turns the wait off.
    const rapidjson::Value* wait = JsonHelper::Find(value, "Wait");
    mWait = wait != nullptr && wait->IsTrue();
}

void BossIsTransforming::Init() {
    EventList::RestartMainGameEvent().SubscribeMethod<&BossIsTransforming::ResetTransform>(this, kResetCallback);
}

void BossIsTransforming::Shutdown() { EventList::RestartMainGameEvent().Unsubscribe(kResetCallback, this); }

void BossIsTransforming::ResetTransform(int) { mWaitTimer = 0.0f; }

BranchStatus BossIsTransforming::Tick() {
    Parts parts;
    parts.unit = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (parts.unit == nullptr) {
        mMissing.Report(*this, "BehaviourEnemy unit");
        return mStatus = BranchStatus::Success;
    }
    // Without a request the node ends before it looks up any component, so an idle unit that lacks
    // one is not reported.
    if (!parts.unit->mIsTransforming)
        return mStatus = BranchStatus::Success;
    Sprite* sprite = BranchContext::ComponentOf<Sprite>(*this);
    Physics* body = BranchContext::ComponentOf<Physics>(*this);
    parts.animator = BranchContext::ComponentOf<Animator>(*this);
    parts.animation = BranchContext::ComponentOf<Animation>(*this);
    if (sprite == nullptr || body == nullptr || parts.animator == nullptr || parts.animation == nullptr) {
        mMissing.Report(*this, "Sprite, Physics, Animator or Animation");
        return mStatus = BranchStatus::Success;
    }
    // Repeated on each tick of the change, so that a tint or a sideways push set in between does
    // not last. The vertical velocity is left alone.
    sprite->SetTint(glm::vec4(1.0f));
    body->Velocity().x = 0.0f;

    // The two differ from the request until LeaveElement sets the new element, so this branch is
    // taken for the whole first part.
    if (parts.unit->mNextElement != parts.unit->mElement)
        return mStatus = LeaveElement(parts);
    // The elements match now. The flag tells a change whose first part is finished from a request
    // for the element the boss already has.
    if (mSecondPhase)
        return mStatus = EnterElement(parts);
    return mStatus = BranchStatus::Success;
}

BranchStatus BossIsTransforming::LeaveElement(Parts& parts) {
    BehaviourEnemy& unit = *parts.unit;
    Animator& animator = *parts.animator;
    if (unit.mNextElement == BehaviourUnit::Powerless) {
        // An element with no "_OFF" cycle is dropped at once, without an animation or a second
        // part.
        if (!Elemental(unit.mElement)) {
            unit.SetElement(BehaviourUnit::Powerless);
            return BranchStatus::Success;
        }
        const char* cycle = LeavingCycle(unit.mElement);
        if (!Runs(animator, cycle, kPowerlessSheet))
            Start(animator, cycle, kPowerlessSheet);
        // Still not running means that the start did not take. Success lets the tree go on, and
        // the next tick tries again because the elements still differ.
        if (!Runs(animator, cycle, kPowerlessSheet))
            return BranchStatus::Success;
        if (!parts.animation->IsDone())
            return BranchStatus::Running;
        unit.SetElement(BehaviourUnit::Powerless);
        // Running bridges the two parts: the next tick finds equal elements and the flag, and goes
        // to EnterElement.
        mSecondPhase = true;
        return BranchStatus::Running;
    }

    // Leaving an element plays on "Powerless", leaving Powerless on the Animator's own sheet. The
    // name is copied because SheetFor can return a reference into the Animator, and the checks on
    // both sides of Start must compare the same name.
    const std::string sheet = SheetFor(animator, unit.mElement != BehaviourUnit::Powerless ? kPowerlessSheet : kOwnSheet);
    if (!Runs(animator, "Transform", sheet)) {
        Start(animator, "Transform", sheet);
        SpawnEffect(unit);
    }
    if (!Runs(animator, "Transform", sheet))
        return BranchStatus::Success;
    if (!parts.animation->IsDone())
        return BranchStatus::Running;
    // The wait counts down only after the animation is done, and only in changes to an element
    // other than Powerless. With "TransformTimer" 2 the timer starts at 1; at 0.25 seconds a tick,
    // four ticks return Running and the fifth goes on to set the element.
    if (mWait && mWaitTimer > 0.0f) {
        mWaitTimer -= Time::DeltaTime();
        return BranchStatus::Running;
    }
    unit.SetElement(unit.mNextElement);
    mSecondPhase = true;
    EndEffect();
    return BranchStatus::Running;
}

BranchStatus BossIsTransforming::EnterElement(Parts& parts) {
    BehaviourEnemy& unit = *parts.unit;
    Animator& animator = *parts.animator;
    const bool elemental = Elemental(unit.mElement);
    const char* cycle = elemental ? "Transform" : "Transform_Reverse";
    // The new element's sheet is the Animator's own by now (its unit sets it every frame).
    const std::string sheet = SheetFor(animator, elemental ? kOwnSheet : kPowerlessSheet);
    // The sound is tied to the start of the cycle, so it is posted once and not on every tick that
    // the cycle runs.
    if (!Runs(animator, cycle, sheet)) {
        if (elemental)
            BossActions::PostSound(EnteringSound(unit.mElement));
        Start(animator, cycle, sheet);
    }
    if (!Runs(animator, cycle, sheet)) {
        // A cycle that did not start ends the second part here, so the next tick does not try it
        // again.
        mSecondPhase = false;
        return BranchStatus::Success;
    }
    if (!parts.animation->IsDone())
        return BranchStatus::Running;
    // Arms the wait that the next change has to sit out in LeaveElement. Entering Powerless leaves
    // the timer as it is.
    if (mWait && elemental)
        mWaitTimer = mTransformTimer / 2.0f;
    // The request is cleared only when the animation is done; from then on Tick succeeds at its
    // first check of the unit.
    unit.mIsTransforming = false;
    mSecondPhase = false;
    return BranchStatus::Success;
}

void BossIsTransforming::Start(Animator& animator, const char* cycle, const std::string& sheet) const {
    // The delay is set before Play so that this run already has it: 2 seconds over 8 frames give
    // 0.25 seconds a frame. A cycle without frames would divide by zero, so it keeps its delay.
    if (const Animator::AnimationCycle* found = animator.FindAnimationCycle(cycle, sheet);
        found != nullptr && found->frameCount > 0)
        animator.UpdateFrameDelay(cycle, sheet, mTransformTimer / static_cast<float>(found->frameCount));
    animator.Play(cycle, true, sheet);
}

void BossIsTransforming::SpawnEffect(BehaviourEnemy& unit) {
    ECS* store = BranchContext::StoreOf(*this);
    if (store == nullptr)
        return;
    const unsigned effect = QWEntityFactory::Build(store, EffectArchetype(unit.mNextElement)).ID();
    // Id and serial are stored before the checks below, so that EndEffect can still find an effect
    // which turns out to be incomplete.
    mEffect = effect;
    mEffectSerial = store->EManager().Serial(effect);
    if (effect == 0)
        return;
    auto* emitters = store->FindComponentManager<ParticleEmitter>();
    ParticleEmitter* emitter = emitters != nullptr ? emitters->Find(effect) : nullptr;
    auto* shape = emitter != nullptr ? dynamic_cast<TransformMod*>(emitter->GetParticleComponent("TransformMod")) : nullptr;
    auto* life = emitter != nullptr ? dynamic_cast<LifetimeMod*>(emitter->GetParticleComponent("LifetimeMod")) : nullptr;
    // The PhysicsMod only has to be present; nothing is set on it.
    const bool moves = emitter != nullptr && emitter->GetParticleComponent("PhysicsMod") != nullptr;
    if (shape == nullptr || life == nullptr || !moves) {
        mNoEffect.Report(*this, "transformation effect with a ParticleEmitter, TransformMod, PhysicsMod and LifetimeMod");
        return;
    }
    ColliderPlatforming* collider = BranchContext::ComponentOf<ColliderPlatforming>(*this);
    Transform* own = BranchContext::ComponentOf<Transform>(*this);
    auto* transforms = store->FindComponentManager<Transform>();
    Transform* placed = transforms != nullptr ? transforms->Find(effect) : nullptr;
    if (collider != nullptr) {
        // The first radius is the boss's full collider height and the second is zero. The effect
        // sits at the collider's bottom edge: with the centre at y 5 and a height of 2 it is
        // placed at y 4.
        shape->Radius1 = collider->Scale().y;
        shape->Radius2 = 0.0f;
        if (own != nullptr && placed != nullptr) {
            const vector2D centre = own->GetTranslation() + collider->Offset();
            placed->Translation() = vector2D(centre.x, centre.y - collider->Scale().y / 2.0f);
        }
    }
    // Equal bounds leave no spread, so the particles last as long as the animation.
    life->MaxLifetime = mTransformTimer;
    life->MinLifetime = mTransformTimer;
    emitter->DestroyOnDone();
}

void BossIsTransforming::EndEffect() {
    ECS* store = BranchContext::StoreOf(*this);
    const unsigned effect = mEffect;
    // The id is forgotten before any check, so one effect is ended at most once. The entity may be
    // gone by now, or its id reused, which the serial shows.
    mEffect = 0;
    if (store == nullptr || effect == 0 || !store->EManager().EntityExists(effect) ||
        store->EManager().Serial(effect) != mEffectSerial)
        return;
    auto* emitters = store->FindComponentManager<ParticleEmitter>();
    if (emitters != nullptr && emitters->Find(effect) != nullptr)
        store->RemoveAllComponentsExceptParticleEmitterProAdvancedUltraDoNotCallUnlessYouAReSUUPerCOOUL(
            effect, ParticleEmitter::TypeName());
    else
        store->QueueDestroy(effect);
}

// The copy takes over the progress of a running change, but its wait starts afresh. The timer is
// set even without "Wait", where LeaveElement ignores it.
Branch* BossIsTransforming::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* change = dynamic_cast<BossIsTransforming*>(copy)) {
        change->mTransformTimer = mTransformTimer;
        change->mWait = mWait;
        change->mSecondPhase = mSecondPhase;
        change->mEffect = mEffect;
        change->mEffectSerial = mEffectSerial;
        change->mWaitTimer = mTransformTimer / 2.0f;
    }
    return copy;
}

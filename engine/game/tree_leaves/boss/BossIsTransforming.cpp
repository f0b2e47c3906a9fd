/*
 * Plays the boss's change of element as two animation phases spread over many ticks. While
 * mNextElement differs from mElement, LeaveElement plays the first cycle; it then sets the new
 * element and mSecondPhase, which sends the next tick to EnterElement. That plays the closing
 * cycle and clears mIsTransforming, ending the change. Fire to Earth runs "Transform" on the
 * Powerless sheet, then on Earth's own; Fire to Powerless runs "Fire_OFF", then
 * "Transform_Reverse". Both phases return Running while their cycle plays.
 */
#include "game/tree_leaves/boss/BossIsTransforming.h"

#include <string>

#include "game/tree_leaves/boss/BossNode.h"
#include "game/tree_leaves/enemy/EnemyNode.h"
#include "core/Time.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/Physics.h"

namespace {

using Elements = BehaviourUnit::Elements;

const std::string kPowerlessSheet = "Powerless";
const std::string kOwnSheet;

bool Elemental(Elements element) {
    return element == BehaviourUnit::Fire || element == BehaviourUnit::Lightning || element == BehaviourUnit::Earth;
}

// Called only for an elemental element, so the default case stands for Earth.
const char* LeavingCycle(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "Fire_OFF";
    case BehaviourUnit::Lightning:
        return "Lightning_OFF";
    default:
        return "Earth_OFF";
    }
}

const char* EnteringSound(Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "PLAY_TRANSFORM_FIRE";
    case BehaviourUnit::Lightning:
        return "PLAY_TRANSFORM_lIGHTNING";
    default:
        return "PLAY_TRANSFORM_EARTH";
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

BranchStatus BossIsTransforming::Tick() {
    Parts parts;
    parts.unit = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (parts.unit == nullptr) {
        mMissing.Report(*this, "BehaviourEnemy unit");
        return mStatus = BranchStatus::Success;
    }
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
    // Repeated on each tick of the change, so that neither a tint nor a sideways speed set in
    // between lasts; the vertical speed is left alone.
    sprite->SetTint(EnemyNode::kPlain);
    body->Velocity().x = 0.0f;

    if (parts.unit->mNextElement != parts.unit->mElement)
        return mStatus = LeaveElement(parts);
    if (mSecondPhase)
        return mStatus = EnterElement(parts);
    return mStatus = BranchStatus::Success;
}

BranchStatus BossIsTransforming::LeaveElement(Parts& parts) {
    BehaviourEnemy& unit = *parts.unit;
    Animator& animator = *parts.animator;
    if (unit.mNextElement == BehaviourUnit::Powerless) {
        if (!Elemental(unit.mElement)) {
            unit.SetElement(BehaviourUnit::Powerless);
            return BranchStatus::Success;
        }
        const char* cycle = LeavingCycle(unit.mElement);
        if (!Runs(animator, cycle, kPowerlessSheet))
            PlayTimed(animator, cycle, kPowerlessSheet.c_str());
        // Asked again because the start may not have taken. IsDone speaks for whichever animation
        // is current, so it must not be read for another cycle.
        if (!Runs(animator, cycle, kPowerlessSheet))
            return BranchStatus::Success;
        if (!parts.animation->IsDone())
            return BranchStatus::Running;
        unit.SetElement(BehaviourUnit::Powerless);
        mSecondPhase = true;
        return BranchStatus::Running;
    }

    // A copy, since SheetFor returns a reference that may lie inside the Animator, which PlayTimed
    // is about to change.
    const std::string sheet =
        SheetFor(animator, unit.mElement != BehaviourUnit::Powerless ? kPowerlessSheet : kOwnSheet);
    if (!Runs(animator, "Transform", sheet)) {
        PlayTimed(animator, "Transform", sheet.c_str());
        // Tied to the start of the cycle, so a running cycle does not spawn an effect per tick;
        // EndEffect below closes it.
        SpawnEffect(unit);
    }
    if (!Runs(animator, "Transform", sheet))
        return BranchStatus::Success;
    if (!parts.animation->IsDone())
        return BranchStatus::Running;
    // Runs after the cycle is done and holds the old element a little longer: 1 second left at
    // 0.25 s a tick gives four more Running ticks. The time was set when an element was last
    // entered.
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
    if (!Runs(animator, cycle, sheet)) {
        // Posted with the start of the cycle, so it sounds once per run and not on each tick.
        if (elemental)
            BossNode::PostSound(EnteringSound(unit.mElement));
        PlayTimed(animator, cycle, sheet.c_str());
    }
    if (!Runs(animator, cycle, sheet)) {
        mSecondPhase = false;
        return BranchStatus::Success;
    }
    if (!parts.animation->IsDone())
        return BranchStatus::Running;
    // Prepares the wait for the next change, not this one: a mTransformTimer of 2 leaves 1 second
    // for LeaveElement to count down.
    if (mWait && elemental)
        mWaitTimer = mTransformTimer / 2.0f;
    unit.mIsTransforming = false;
    mSecondPhase = false;
    return BranchStatus::Success;
}

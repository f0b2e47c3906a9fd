/*
 * Gates parts of the boss's tree on its drawn action, facing, health or drawn spell. Each Tick
 * resolves the boss, tests its condition and only then ticks the child, whose result it passes on,
 * except that the melee check remaps a Failure. The action and spell checks also write to the
 * boss, marking what was drawn as active or being cast. The spell check spans several ticks and
 * keeps its progress in the Animator, not in the node.
 */
#include "game/tree_leaves/boss/BossChecks.h"

#include "game/tree_leaves/boss/BossNode.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"

namespace {
constexpr const char* kWindup = "Attack_Windup";
constexpr const char* kCharged = "Attack_Charged";
} // namespace

// ---- Check_Boss_Action ----

void Check_Boss_Action::Read(rapidjson::Value& value) {
    int action = static_cast<int>(mAction);
    BossNode::ReadInt(*this, value, "Action", action);
    mAction = static_cast<BehaviourBoss::BossState>(action);
    DecoratorBranch::Read(value);
}

BranchStatus Check_Boss_Action::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, 0, parts, mMissing))
        return mStatus = BranchStatus::Failure;
    if (parts.boss->GetCurrentAction() != mAction)
        return mStatus = BranchStatus::Failure;
    parts.boss->SetActiveAction(parts.boss->GetCurrentAction());
    return mStatus = TickChild(BranchStatus::Failure);
}

Branch* Check_Boss_Action::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* node = dynamic_cast<Check_Boss_Action*>(copy))
        node->mAction = mAction;
    return copy;
}

// ---- Check_Boss_CanMelee ----

BranchStatus Check_Boss_CanMelee::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, 0, parts, mMissing))
        return mStatus = BranchStatus::Failure;
    if (parts.boss->FacingSuffix() != "_Side")
        return mStatus = BranchStatus::Failure;
    const BranchStatus result = TickChild(BranchStatus::Failure);
    // A Failure from this node therefore means that the boss was missing or not side-on, not that
    // the child failed.
    return mStatus = result == BranchStatus::Failure ? BranchStatus::Success : result;
}

// ---- Check_Boss_HealthRange ----

void Check_Boss_HealthRange::Read(rapidjson::Value& value) {
    DecoratorBranch::Read(value);
    BossNode::ReadFloat(*this, value, "Min", mMin);
    BossNode::ReadFloat(*this, value, "Max", mMax);
}

BranchStatus Check_Boss_HealthRange::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, BossNode::kHealth, parts, mMissing))
        return mStatus = BranchStatus::Failure;
    HealthPool& health = *parts.health;
    const float maximum = health.PoolMax();
    // Clamped into 0..maximum in place.
    const float current = health.PoolCurr();
    // Open below and closed above, so neighbouring ranges do not overlap: with a maximum of 200, a
    // health of 100 belongs to 0 to 0.5 and not to 0.5 to 1. A health of 0 fails even with "Min"
    // 0.
    if (current > maximum * mMin && current <= maximum * mMax)
        return mStatus = TickChild(BranchStatus::Failure);
    return mStatus = BranchStatus::Failure;
}

Branch* Check_Boss_HealthRange::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* node = dynamic_cast<Check_Boss_HealthRange*>(copy)) {
        node->mMin = mMin;
        node->mMax = mMax;
    }
    return copy;
}

// ---- Check_Boss_Spell ----

void Check_Boss_Spell::Read(rapidjson::Value& value) {
    int spell = static_cast<int>(mSpell);
    BossNode::ReadInt(*this, value, "Spell", spell);
    mSpell = static_cast<BehaviourBoss::SPELL>(spell);
    DecoratorBranch::Read(value);
}

BranchStatus Check_Boss_Spell::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, BossNode::kAnimator, parts, mMissing))
        return mStatus = BranchStatus::Failure;
    BehaviourBoss& boss = *parts.boss;
    if (boss.GetCurrentSpell() != mSpell || !boss.IsSpellReady(mSpell))
        return mStatus = BranchStatus::Failure;
    boss.SetCastingSpell(boss.GetCurrentSpell());
    Animator& animator = *parts.animator;
    // The sheet named explicitly, so that the charged pose waits for the wind-up to run out.
    const std::string& sheet = animator.SpriteSheet();
    // Starts the wind-up only from some other animation; without this test each tick would restart
    // it, or cut the charged pose short.
    if (!animator.IsCurrentAnim(kWindup) && !animator.IsCurrentAnim(kCharged))
        animator.Play(kWindup, true, sheet);
    // Refused while the wind-up runs, which gives Running below. Once it is accepted the child
    // gets its tick, and later ticks find neither a new start nor the wind-up and give Failure.
    if (animator.Play(kCharged, false, sheet))
        return mStatus = TickChild(BranchStatus::Failure);
    return mStatus = animator.IsCurrentAnim(kWindup) ? BranchStatus::Running : BranchStatus::Failure;
}

Branch* Check_Boss_Spell::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* node = dynamic_cast<Check_Boss_Spell*>(copy))
        node->mSpell = mSpell;
    return copy;
}

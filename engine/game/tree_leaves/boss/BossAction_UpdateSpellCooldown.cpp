/*
 * Counts down one timer per spell and raises the boss's ready flag when it runs out. Read fills
 * the cooldowns, Tick runs the timers against the flags held by the boss, and a flag cleared
 * elsewhere is what sets a timer going. Array index and SPELL value are the same number, so their
 * order must match.
 */
#include "game/tree_leaves/boss/BossAction_UpdateSpellCooldown.h"

#include <algorithm>
#include <limits>

#include "core/Log.h"
#include "game/tree_leaves/boss/BossNode.h"
#include "core/JsonHelper.h"
#include "core/Time.h"
#include "game/boss/BehaviourBoss.h"

namespace {
// A cooldown beyond the float range is held as the longest one a float can hold.
constexpr double kLongest = std::numeric_limits<float>::max();
} // namespace

void BossAction_UpdateSpellCooldown::Read(rapidjson::Value& value) {
    // The timers restart even when the list is absent; the cooldowns are kept in that case.
    mTimers.fill(0.0f);
    const rapidjson::Value* list = value.IsObject() ? JsonHelper::Find(value, "SpellCooldown") : nullptr;
    if (list == nullptr)
        return;
    if (!list->IsArray()) {
        BossNode::ReportWrongType(*this, "SpellCooldown", "an array of numbers");
        return;
    }
    mCooldowns.fill(0.0f);
    const rapidjson::SizeType count = list->Size();
    bool wrong = false;
    for (rapidjson::SizeType i = 0; i < count && i < kSpells; ++i) {
        const rapidjson::Value& entry = (*list)[i];
        // Clamped as a double, because converting a value outside the float range is undefined.
        if (entry.IsNumber())
            mCooldowns[i] = static_cast<float>(std::clamp(entry.GetDouble(), -kLongest, kLongest));
        else
            wrong = true;
    }
    if (wrong)
        Log::Line() << "Behaviour tree: " << GetName() << " \"SpellCooldown\" holds a value that is not a number; "
                    << "that spell's cooldown is 0";
    if (count > kSpells)
        Log::Line() << "Behaviour tree: " << GetName() << " \"SpellCooldown\" lists " << count
                    << " cooldowns; only the first four (Earth, Lightning, Fire, Powerless) are used";
}

BranchStatus BossAction_UpdateSpellCooldown::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, 0, parts, mMissing))
        return mStatus = BranchStatus::Success;
    const float dt = Time::DeltaTime();
    for (size_t i = 0; i < kSpells; ++i) {
        const auto spell = static_cast<BehaviourBoss::SPELL>(i);
        float& timer = mTimers[i];
        if (!parts.boss->IsSpellReady(spell) && timer > 0.0f)
            timer -= dt;
        // With a cooldown of 2 and ticks of 0.5 s, a spent spell goes 1.5, 1, 0.5, 0 and is ready
        // on the fourth tick, its timer back at 2. A cooldown of 0 makes it ready again on every
        // tick.
        if (timer <= 0.0f) {
            parts.boss->SetSpellReady(spell, true);
            timer = mCooldowns[i];
        }
    }
    return mStatus = BranchStatus::Success;
}

Branch* BossAction_UpdateSpellCooldown::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* node = dynamic_cast<BossAction_UpdateSpellCooldown*>(copy)) {
        node->mCooldowns = mCooldowns;
        node->mTimers = mTimers;
    }
    return copy;
}

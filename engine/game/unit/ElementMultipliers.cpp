/*
 * Stores combat multipliers as nested maps: defender to record, then stat kind to attacker to
 * value. Add spreads one row over the four kinds, and both Find methods return null for an absent
 * key, leaving the fallback to the caller. EnemyTable supplies the shared set of values.
 */
#include "game/unit/ElementMultipliers.h"

namespace {
using E = BehaviourUnit::Elements;
} // namespace

// The neutral record: every multiplier is 1 and the transform weight 0. Flare is left out, so Find
// returns null for it.
ElementStats::ElementStats() {
    for (E attacker : {E::Powerless, E::Fire, E::Earth, E::Lightning})
        Add({attacker, 1.0f, 1.0f, 1.0f, 0});
}

ElementStats::ElementStats(const ElementStatRow& a, const ElementStatRow& b, const ElementStatRow& c,
                           const ElementStatRow& d) {
    for (const ElementStatRow* row : {&a, &b, &c, &d})
        Add(*row);
}

// The index operator creates a kind's map on first use, and a second row for the same attacker
// overwrites the first. The weight becomes a float so that all kinds share one value type.
void ElementStats::Add(const ElementStatRow& row) {
    mKinds[Damage][row.attacker] = row.damage;
    mKinds[Stagger][row.attacker] = row.stagger;
    mKinds[ManaGain][row.attacker] = row.manaGain;
    mKinds[TransformWeight][row.attacker] = static_cast<float>(row.transformWeight);
}

// Uses find rather than the index operator, which would insert missing keys. The pointer refers
// into this record and must not outlive it.
const float* ElementStats::Find(int kind, BehaviourUnit::Elements attacker) const {
    auto attackers = mKinds.find(kind);
    if (attackers == mKinds.end())
        return nullptr;
    auto value = attackers->second.find(attacker);
    return value != attackers->second.end() ? &value->second : nullptr;
}

// Built on the first call and shared by every later one. An element attacking itself deals no
// damage and 0.2 of the stagger and mana gain.
const ElementMultipliers& ElementMultipliers::EnemyTable() {
    // Defender, then per attacker element: damage, stagger, mana gain, transform weight.
    static const ElementMultipliers table(Table{
        {E::Powerless, ElementStats({E::Powerless, 1.0f, 1.0f, 1.0f, 0}, {E::Fire, 1.0f, 1.0f, 1.0f, 20},
                                    {E::Lightning, 1.0f, 1.0f, 1.0f, 20}, {E::Earth, 1.0f, 1.0f, 1.0f, 20})},
        {E::Fire, ElementStats({E::Powerless, 1.0f, 1.0f, 1.0f, 0}, {E::Fire, 0.0f, 0.2f, 0.2f, 2},
                               {E::Lightning, 1.0f, 1.0f, 1.0f, 2}, {E::Earth, 1.5f, 1.1f, 1.0f, 2})},
        {E::Lightning, ElementStats({E::Powerless, 1.0f, 1.0f, 1.0f, 0}, {E::Fire, 1.0f, 1.0f, 1.0f, 2},
                                    {E::Lightning, 0.0f, 0.2f, 0.2f, 2}, {E::Earth, 1.5f, 1.1f, 1.0f, 2})},
        {E::Earth, ElementStats({E::Powerless, 1.0f, 1.0f, 1.0f, 0}, {E::Fire, 1.5f, 1.1f, 1.0f, 2},
                                {E::Lightning, 1.0f, 1.0f, 1.0f, 2}, {E::Earth, 0.0f, 0.2f, 0.2f, 2})},
    });
    return table;
}

const ElementStats* ElementMultipliers::Find(BehaviourUnit::Elements defender) const {
    auto found = mTable.find(defender);
    return found != mTable.end() ? &found->second : nullptr;
}

bool ElementMultipliers::operator==(const ElementMultipliers& other) const {
    if (mTable.size() != other.mTable.size())
        return false;
    // With equal sizes, finding each of our defenders on the other side proves the key sets match,
    // so one pass is enough. The values are compared exactly, without a tolerance.
    for (const auto& [defender, stats] : mTable) {
        const ElementStats* theirs = other.Find(defender);
        if (theirs == nullptr || theirs->Kinds() != stats.Kinds())
            return false;
    }
    return true;
}

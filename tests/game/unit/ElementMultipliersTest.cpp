/*
 * Pins down the damage, stagger, mana and transform weight factors that an attack gets from the
 * element table of the enemies. One list of cases drives two tests: the first compares each
 * answer, the second repeats the lookups on a copy to show that reading adds nothing to the table.
 * The last test asks an empty table, where the default record answers alone.
 */
#include <gtest/gtest.h>

#include "game/unit/ElementMultipliers.h"

namespace {

using E = BehaviourUnit::Elements;

// The elements are plain ints so that rows can also hold values such as 7 that name no element.
// The text names the attacker first, but the fields start with the defender.
struct Case {
    const char* what;
    int defender;
    int attacker;
    float damage, stagger, mana, weight;
};

// Every kind of the enemy table, looked up as the enemies' damage intake does.
const Case kCases[] = {
    {"Fire attack on a Fire enemy", E::Fire, E::Fire, 0.0f, 0.2f, 0.2f, 2.0f},
    {"Lightning attack on a Lightning enemy", E::Lightning, E::Lightning, 0.0f, 0.2f, 0.2f, 2.0f},
    {"Earth attack on an Earth enemy", E::Earth, E::Earth, 0.0f, 0.2f, 0.2f, 2.0f},
    {"Earth attack on a Fire enemy", E::Fire, E::Earth, 1.5f, 1.1f, 1.0f, 2.0f},
    {"Earth attack on a Lightning enemy", E::Lightning, E::Earth, 1.5f, 1.1f, 1.0f, 2.0f},
    {"Fire attack on an Earth enemy", E::Earth, E::Fire, 1.5f, 1.1f, 1.0f, 2.0f},
    {"Lightning attack on a Fire enemy", E::Fire, E::Lightning, 1.0f, 1.0f, 1.0f, 2.0f},
    {"Fire attack on a Lightning enemy", E::Lightning, E::Fire, 1.0f, 1.0f, 1.0f, 2.0f},
    {"Fire attack on a Powerless enemy", E::Powerless, E::Fire, 1.0f, 1.0f, 1.0f, 20.0f},
    {"Earth attack on a Powerless enemy", E::Powerless, E::Earth, 1.0f, 1.0f, 1.0f, 20.0f},
    // A Powerless attack counts 1 for every kind, the transform weight included.
    {"Powerless attack on a Powerless enemy", E::Powerless, E::Powerless, 1.0f, 1.0f, 1.0f, 1.0f},
    {"Powerless attack on a Fire enemy", E::Fire, E::Powerless, 1.0f, 1.0f, 1.0f, 1.0f},
    {"Powerless attack on an Earth enemy", E::Earth, E::Powerless, 1.0f, 1.0f, 1.0f, 1.0f},
    // Flare attacks are named by no row: they do nothing to any enemy of the table.
    {"Flare attack on a Powerless enemy", E::Powerless, E::Flare, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Flare attack on a Fire enemy", E::Fire, E::Flare, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Flare attack on a Lightning enemy", E::Lightning, E::Flare, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Flare attack on an Earth enemy", E::Earth, E::Flare, 0.0f, 0.0f, 0.0f, 0.0f},
    // A defender the table does not hold answers from the default record.
    {"Fire attack on a Flare defender", E::Flare, E::Fire, 1.0f, 1.0f, 1.0f, 0.0f},
    {"Flare attack on a Flare defender", E::Flare, E::Flare, 0.0f, 0.0f, 0.0f, 0.0f},
    {"Powerless attack on a Flare defender", E::Flare, E::Powerless, 1.0f, 1.0f, 1.0f, 1.0f},
    // Values that name no element.
    {"attacker element 7", E::Fire, 7, 1.0f, 1.0f, 1.0f, 0.0f},
    {"defender element 7", 7, E::Earth, 1.0f, 1.0f, 1.0f, 0.0f},
    {"attacker element 5 on a Powerless enemy", E::Powerless, 5, 1.0f, 1.0f, 1.0f, 0.0f},
};

// Casts the ints back to the enum and keeps the defender before the attacker. The order matters:
// Earth against a Powerless defender weighs 20, Powerless against an Earth defender only 1.
float Lookup(const ElementMultipliers& table, int kind, int defender, int attacker) {
    return BehaviourUnit::GetElementMultiplier(table, kind, static_cast<E>(defender), static_cast<E>(attacker));
}

// Each row takes four lookups, one per kind. An Earth attack on a Fire enemy, for example, must
// give 1.5, 1.1, 1.0 and 2.0.
TEST(ElementMultipliers, EnemyTableAnswersEveryKind) {
    const ElementMultipliers& table = ElementMultipliers::EnemyTable();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(Lookup(table, ElementStats::Damage, c.defender, c.attacker), c.damage);
        EXPECT_FLOAT_EQ(Lookup(table, ElementStats::Stagger, c.defender, c.attacker), c.stagger);
        EXPECT_FLOAT_EQ(Lookup(table, ElementStats::ManaGain, c.defender, c.attacker), c.mana);
        EXPECT_FLOAT_EQ(Lookup(table, ElementStats::TransformWeight, c.defender, c.attacker), c.weight);
    }
}

TEST(ElementMultipliers, LookupsLeaveTheTableUnchanged) {
    const ElementMultipliers before = ElementMultipliers::EnemyTable();
    ElementMultipliers copy = before;
    // Kinds 0 to 4 are asked, and 4 is one the table does not hold. A lookup that inserted missing
    // keys, as operator[] of a std::map does, would leave a trace here.
    for (const Case& c : kCases)
        for (int kind = 0; kind < 5; ++kind)
            Lookup(copy, kind, c.defender, c.attacker);

    EXPECT_TRUE(copy == before);
    EXPECT_TRUE(ElementMultipliers::EnemyTable() == before);
    // No default record was stored for the Flare defender, and no stat kind 4 anywhere.
    EXPECT_EQ(copy.Find(E::Flare), nullptr);
    // Comparing with the earlier copy cannot reveal entries that were added before that copy was
    // taken; the fixed counts can.
    EXPECT_EQ(copy.Entries().size(), 4u);
    for (const auto& [defender, stats] : copy.Entries()) {
        EXPECT_EQ(stats.Kinds().size(), 4u) << defender;
        EXPECT_EQ(stats.Kinds().count(4), 0u) << defender;
    }
}

TEST(ElementMultipliers, EmptyTableUsesTheDefaultRecord) {
    // Fire against Fire tells the two sources apart: the enemy table answers 0 for damage, the
    // default record 1. Its transform weight is 0, where the enemy table gives 2 for Earth against
    // Fire.
    const ElementMultipliers empty;
    EXPECT_FLOAT_EQ(Lookup(empty, ElementStats::Damage, E::Fire, E::Fire), 1.0f);
    EXPECT_FLOAT_EQ(Lookup(empty, ElementStats::TransformWeight, E::Fire, E::Earth), 0.0f);
    // The default record names no Flare attacker either.
    EXPECT_FLOAT_EQ(Lookup(empty, ElementStats::Stagger, E::Earth, E::Flare), 0.0f);
    // Answering from the default record must not store it in the table.
    EXPECT_TRUE(empty.Entries().empty());
}

} // namespace

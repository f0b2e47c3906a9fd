#pragma once
#include <map>
#include <utility>

#include "game/unit/BehaviourUnit.h"

// One attacker element's multipliers in a row of the table: damage, stagger, mana gain and the
// transform weight (an integer in the table, kept as a float).
struct ElementStatRow {
    BehaviourUnit::Elements attacker = BehaviourUnit::Powerless;
    float damage = 0.0f;
    float stagger = 0.0f;
    float manaGain = 0.0f;
    int transformWeight = 0;
};

// The multipliers a defender of one element applies: stat kind -> attacker element -> multiplier.
class ElementStats {
public:
    enum Kind : int {
        Damage = 0,
        Stagger = 1,
        ManaGain = 2,
        TransformWeight = 3,
    };
    using AttackerMap = std::map<BehaviourUnit::Elements, float>;

    // The default record: damage, stagger and mana gain 1 and transform weight 0 for Powerless, Fire,
    // Earth and Lightning attacks.
    ElementStats();
    // A record of exactly these four rows.
    ElementStats(const ElementStatRow& a, const ElementStatRow& b, const ElementStatRow& c, const ElementStatRow& d);

    // The multiplier, or null when the record holds no value for that kind and attacker.
    const float* Find(int kind, BehaviourUnit::Elements attacker) const;
    const std::map<int, AttackerMap>& Kinds() const { return mKinds; }

private:
    void Add(const ElementStatRow& row);

    std::map<int, AttackerMap> mKinds;
};

// The table an enemy owns: defender element -> its ElementStats. Read through
// BehaviourUnit::GetElementMultiplier.
class ElementMultipliers {
public:
    using Table = std::map<BehaviourUnit::Elements, ElementStats>;

    ElementMultipliers() = default;
    explicit ElementMultipliers(Table table) : mTable(std::move(table)) {}

    // The table every enemy starts with: each element is immune to its own damage and takes a fifth
    // of its stagger and mana gain; Earth hurts Fire and Lightning 1.5 times, Fire hurts Earth 1.5
    // times; a Powerless enemy gains transform weight 20 from an elemental hit, the others 2.
    static const ElementMultipliers& EnemyTable();

    // The record of a defender element, or null when the table holds none.
    const ElementStats* Find(BehaviourUnit::Elements defender) const;
    const Table& Entries() const { return mTable; }
    bool operator==(const ElementMultipliers& other) const;

private:
    Table mTable;
};

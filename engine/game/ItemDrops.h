#pragma once
#include "core/RandomBin.h"

// The drop table of broken props, defeated enemies and the downed boss.
class ItemDrops {
public:
    enum Chance : int { HealthFlask = 0, ManaFlask = 1, NoDrop = 2 };

    static ItemDrops& Instance();
    // Sets the start weights: health flask 10, mana flask 10, nothing 80 (maximum 100).
    static void Init();

    static RandomBalancedBin<Chance> mDropChance;

private:
    ItemDrops() = default;
    ~ItemDrops() = default;
};

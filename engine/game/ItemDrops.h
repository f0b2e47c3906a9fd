#pragma once
#include <array>

// The drop table of broken props, defeated enemies and the downed boss.
class ItemDrops {
public:
    enum Chance : int { HealthFlask = 0, ManaFlask = 1, NoDrop = 2 };

    static ItemDrops& Instance();
    // Sets the start weights: health flask 10, mana flask 10, nothing 80 (maximum 100).
    static void Init();

    // Weight of each outcome, summing to the maximum.
    static std::array<int, 3> mDropChance;
    static int mMaxValue;

private:
    ItemDrops() = default;
    ~ItemDrops() = default;
};

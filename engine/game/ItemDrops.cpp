#include "game/ItemDrops.h"

std::array<int, 3> ItemDrops::mDropChance{};
int ItemDrops::mMaxValue = 0;

ItemDrops& ItemDrops::Instance() {
    static ItemDrops instance;
    return instance;
}

void ItemDrops::Init() {
    mDropChance[HealthFlask] = 10;
    mDropChance[ManaFlask] = 10;
    mDropChance[NoDrop] = 80;
    mMaxValue = 100;
}

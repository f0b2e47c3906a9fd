#include "game/ItemDrops.h"

RandomBalancedBin<ItemDrops::Chance> ItemDrops::mDropChance;

ItemDrops& ItemDrops::Instance() {
    static ItemDrops instance;
    return instance;
}

void ItemDrops::Init() {
    mDropChance.SetItem(HealthFlask, 10);
    mDropChance.SetItem(ManaFlask, 10);
    mDropChance.SetItem(NoDrop, 80);
    mDropChance.SetMaxValue(100);
}

#include "game/ItemDrops.h"

#include <string_view>
#include <vector>

#include "core/Random.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/pools/HealthPool.h"
#include "scene/QWEntityFactory.h"
#include "world/Collider.h"

RandomBalancedBin<ItemDrops::Chance> ItemDrops::mDropChance;

namespace {

// How many entities of the store carry the primary tag "Drop".
int CountDrops(ECS& ecs) {
    auto* tags = ecs.FindComponentManager<Tag>();
    if (tags == nullptr)
        return 0;
    std::vector<unsigned> ids;
    tags->CollectIds(ids);
    int count = 0;
    for (unsigned id : ids)
        if (Tag* tag = tags->Find(id); tag != nullptr && tag->ETag() == "Drop")
            ++count;
    return count;
}

// Lowers the drawn outcome's weight by 5 to 10.
void LowerDrawn(ItemDrops::Chance outcome) { ItemDrops::mDropChance.AddToItem(outcome, Random::Draw() % 6 - 10); }

} // namespace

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

void ItemDrops::ResetForTests() {
    ClearForTests();
    Init();
}

void ItemDrops::ClearForTests() { mDropChance = RandomBalancedBin<Chance>(); }

void ItemDrops::DropItem(Collider* source) {
    ECS* ecs = source != nullptr ? source->ParentECS() : nullptr;
    if (ecs == nullptr)
        return;
    if (CountDrops(*ecs) >= kDropLimit)
        return;

    // Below half health the health flask becomes more likely.
    if (const unsigned player = ecs->EManager().GetIDByName("Player"); player != 0) {
        if (auto* health = ecs->FindComponentManager<HealthPool>(); health != nullptr && health->Find(player)) {
            HealthPool& pool = *health->Find(player);
            const float current = pool.PoolCurr();
            if (current < pool.PoolMax() * 0.5f)
                mDropChance.AddToItem(HealthFlask, 25 + Random::Draw() % 11);
        }
    }

    const Chance outcome = mDropChance.DrawItem();
    LowerDrawn(outcome);
    if (outcome == NoDrop)
        return;

    const std::string_view archetype = outcome == HealthFlask ? "HealthFlask" : "ManaFlask";
    Entity flask = QWEntityFactory::Build(ecs, archetype);
    Transform* from = ecs->FindComponentManager<Transform>() != nullptr
                          ? ecs->FindComponentManager<Transform>()->Find(source->ID())
                          : nullptr;
    Transform* to = ecs->FindComponentManager<Transform>() != nullptr
                        ? ecs->FindComponentManager<Transform>()->Find(flask.ID())
                        : nullptr;
    if (from != nullptr && to != nullptr)
        to->Translation() = from->Translation();
}

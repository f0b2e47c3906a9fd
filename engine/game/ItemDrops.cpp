#include "game/ItemDrops.h"

#include <string_view>
#include <vector>

#include "core/QWEngine.h"
#include "core/Random.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/pools/HealthPool.h"
#include "scene/QWEntityFactory.h"
#include "world/Collider.h"
#include "world/QWNavigationMesh.h"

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

// Where a drop let go at `at` comes to rest: on the top of the first solid cell below it, its
// centre raised by `halfHeight`. False when that cell is a hazard (nobody could take the drop) or
// when nothing solid lies below. Without a navigation grid the drop stays where it was let go.
bool RestingPlace(glm::vec2& at, float halfHeight) {
    auto* navigation = QWEngine::Instance().Get<QWNavigationMesh>();
    if (navigation == nullptr)
        return true;
    const NavigationGrid& grid = navigation->Grid();
    const NavNode start = grid.CellFromPosition(at, glm::vec2(0.0f, 0.0f));
    if (start.IsNull() || grid.Cells().empty())
        return true;
    for (int row = start.y; row <= grid.HighestCell().y; ++row) {
        const NavNode* cell = grid.Find(start.x, row);
        if (cell == nullptr || !cell->obstacle || cell->collisionIgnore)
            continue;
        if (cell->deadly)
            return false;
        at.y = grid.CellCentre(*cell).y + grid.CellHeight() / 2.0f + halfHeight;
        return true;
    }
    return false;
}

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
    auto* transforms = ecs->FindComponentManager<Transform>();
    Transform* from = transforms != nullptr ? transforms->Find(source->ID()) : nullptr;
    // A drop falls to the ground; over spikes or a bottomless drop none is made.
    glm::vec2 at = from != nullptr ? from->Translation().glm() : glm::vec2(0.0f, 0.0f);
    const bool placed = from != nullptr;
    if (placed && !RestingPlace(at, 0.0f))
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
    transforms = ecs->FindComponentManager<Transform>();
    Transform* to = transforms != nullptr ? transforms->Find(flask.ID()) : nullptr;
    if (placed && to != nullptr) {
        RestingPlace(at, to->Scale().y / 2.0f);
        to->Translation() = vector2D(at.x, at.y);
    }
}

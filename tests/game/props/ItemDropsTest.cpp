#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LootWorld.h"
#include "world/ColliderHurt.h"

using namespace loottest;

namespace {

class ItemDropsTest : public LootWorld {
protected:
    // A broken thing at the spot: the source collider of a drop.
    ColliderHurt& Source() {
        const unsigned id = Thing("Vase", vector2D(kSpotX, kSpotY));
        ecs->EManager().Add(id, "", std::string(ColliderHurt::TypeName()));
        return ecs->AddComponent<ColliderHurt>(id);
    }
};

} // namespace

// One drop from the start weights (health 10, mana 10, nothing 80 of 100): the draw picks the outcome,
// the picked weight is lowered by 5 to 10, and a flask appears where the source is. Below half health
// the health weight first rises by 25 to 35, so the same draw that gave nothing gives a health flask.
TEST_F(ItemDropsTest, TheDrawPicksTheDropAndLowHealthLeansTowardsHealth) {
    struct Case {
        const char* name;
        float health;
        std::vector<int> draws;
        const char* drop; // "" for none
        ItemDrops::Chance lowered;
    };
    const Case kCases[] = {
        {"25 of 100 falls on nothing", 100.0f, {25, 1}, "", ItemDrops::NoDrop},
        {"15 falls on mana", 100.0f, {15, 0}, "ManaFlask", ItemDrops::ManaFlask},
        {"5 falls on health", 100.0f, {5, 3}, "HealthFlask", ItemDrops::HealthFlask},
        {"at half health there is no lean", 50.0f, {25, 1}, "", ItemDrops::NoDrop},
        {"below half the same 25 falls on health", 40.0f, {0, 25, 0}, "HealthFlask", ItemDrops::HealthFlask},
    };
    LoadLoot();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ItemDrops::ResetForTests();
        for (unsigned id : Tagged("Drop"))
            ecs->DestroyEntity(id);
        ecs->GetComponent<HealthPool>(Hero()).PoolCurr() = c.health;
        sDraws.assign(c.draws.begin(), c.draws.end());
        const float before = Weight(c.lowered);
        ItemDrops::DropItem(&Source());
        EXPECT_TRUE(sDraws.empty()) << sDraws.size() << " draws left";
        const std::vector<unsigned> drops = Tagged("Drop");
        if (std::string(c.drop).empty()) {
            EXPECT_TRUE(drops.empty());
        } else {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(ecs->EManager().GetNameByID(drops[0]), c.drop);
            EXPECT_EQ(ecs->GetComponent<Transform>(drops[0]).Translation(), vector2D(kSpotX, kSpotY));
        }
        // Lowered by 5 to 10 (the balanced bin may move it by one more to keep the total).
        if (c.health >= 50.0f) {
            EXPECT_LE(Weight(c.lowered), before - 5.0f);
            EXPECT_GE(Weight(c.lowered), before - 11.0f);
        }
    }
}

// No drop while three things tagged "Drop" lie in the layer: nothing is drawn and the weights stay.
TEST_F(ItemDropsTest, ThreeDropsLyingAroundStopFurtherDrops) {
    LoadLoot();
    for (int i = 0; i < 2; ++i)
        Thing("Drop", vector2D(100.0f * i, kSpotY));
    ColliderHurt& source = Source();
    sDraws = {5, 0};
    ItemDrops::DropItem(&source);
    ASSERT_EQ(Tagged("Drop").size(), 3u); // two lying, one new
    const float weights[] = {Weight(ItemDrops::HealthFlask), Weight(ItemDrops::ManaFlask), Weight(ItemDrops::NoDrop)};
    sDraws = {5, 0};
    ItemDrops::DropItem(&source);
    EXPECT_EQ(Tagged("Drop").size(), 3u);
    EXPECT_EQ(sDraws.size(), 2u);
    EXPECT_EQ(Weight(ItemDrops::HealthFlask), weights[0]);
    EXPECT_EQ(Weight(ItemDrops::ManaFlask), weights[1]);
    EXPECT_EQ(Weight(ItemDrops::NoDrop), weights[2]);
}

// A player's health below 0 is clamped to 0 in the pool before the lean is decided; without a
// "Player" the drop goes on unbiased; a null source or one of no layer drops nothing.
TEST_F(ItemDropsTest, HealthIsClampedFirstAndOddSourcesAreSafe) {
    LoadLoot();
    HealthPool& health = ecs->GetComponent<HealthPool>(Hero());
    health.PoolCurr() = 10.0f;
    health.PoolCurr() -= 40.0f; // below 0, as a hit written straight into the pool leaves it
    sDraws = {0, 25, 0};
    ItemDrops::DropItem(&Source());
    EXPECT_EQ(static_cast<const HealthPool&>(health).PoolCurr(), 0.0f);
    ASSERT_EQ(Tagged("Drop").size(), 1u);
    EXPECT_EQ(ecs->EManager().GetNameByID(Tagged("Drop")[0]), "HealthFlask");

    ItemDrops::ResetForTests();
    EXPECT_EQ(Weight(ItemDrops::HealthFlask), 10.0f);
    EXPECT_EQ(Weight(ItemDrops::ManaFlask), 10.0f);
    EXPECT_EQ(Weight(ItemDrops::NoDrop), 80.0f);
    ItemDrops::DropItem(nullptr);
    ColliderHurt loose(0);
    ItemDrops::DropItem(&loose);
    EXPECT_EQ(Tagged("Drop").size(), 1u);
    EXPECT_EQ(Weight(ItemDrops::NoDrop), 80.0f);

    ecs->EManager().UpdateName(Hero(), "Someone");
    sDraws = {25, 0};
    ItemDrops::DropItem(&Source());
    EXPECT_EQ(Tagged("Drop").size(), 1u); // 25 falls on nothing: no lean without a player
    EXPECT_TRUE(sDraws.empty());
}

// Level One as the game ships it: each mover's map collider keeps the cell it stands in (and a
// platforming one the cell it last met), taken anew in every collision pass, as the cell's position
// and tile properties only; the searches' working fields,
// the neighbour list among them, stay behind, so that the copy allocates nothing.
#include <vector>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "support/ThreadAllocations.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderPlatforming.h"
#include "world/CollisionPass.h"

namespace {

template <class T>
void Collect(ECS& store, std::vector<MapCollider*>& movers) {
    auto* manager = store.FindComponentManager<T>();
    if (manager == nullptr)
        return;
    std::vector<unsigned> ids;
    manager->CollectIds(ids);
    for (unsigned id : ids)
        movers.push_back(manager->Find(id));
}

// Every map collider of the level: the environment colliders and the platforming ones.
std::vector<MapCollider*> Movers(ECS& store) {
    std::vector<MapCollider*> movers;
    Collect<ColliderEnvironment>(store, movers);
    Collect<ColliderPlatforming>(store, movers);
    return movers;
}

// `kept` holds the position and tile properties of the grid's cell `stored`, and no neighbour list:
// none was ever copied into it (it holds no memory for one).
void ExpectTheCellAlone(const NavNode& kept, const NavNode& stored) {
    ASSERT_FALSE(stored.neighbours.empty()) << "the grid's cell has no list that could be copied";
    EXPECT_TRUE(kept.neighbours.empty());
    EXPECT_EQ(kept.neighbours.capacity(), 0u);
    EXPECT_EQ(kept.parent, nullptr);
    EXPECT_EQ(kept.x, stored.x);
    EXPECT_EQ(kept.y, stored.y);
    EXPECT_EQ(kept.obstacle, stored.obstacle);
    EXPECT_EQ(kept.edge, stored.edge);
    EXPECT_EQ(kept.deadly, stored.deadly);
    EXPECT_EQ(kept.collisionIgnore, stored.collisionIgnore);
    EXPECT_EQ(kept.isFloor, stored.isFloor);
    EXPECT_EQ(kept.oneWay, stored.oneWay);
    EXPECT_EQ(kept.cost, stored.cost);
    EXPECT_EQ(kept.floorType, stored.floorType);
    EXPECT_EQ(kept.tileType, stored.tileType);
    EXPECT_EQ(kept.grid, stored.grid);
}

class MoverCell : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string output = run.Load("Level One");
        ASSERT_NE(run.Field(), nullptr) << output;
        for (int i = 0; i < 60; ++i)
            run.Frame();
        movers = Movers(Store());
        ASSERT_GE(movers.size(), 5u);
    }
    void TearDown() override { logCapture.Take(); }

    ECS& Store() { return *run.Field()->GetECS(); }
    const NavigationGrid& Grid() { return run.navigation.Grid(); }

    qwtest::LogCapture logCapture;
    qwtest::ShippedLevel run;
    std::vector<MapCollider*> movers;
};

// After a second of frames, every mover standing in a cell holds that cell alone.
TEST_F(MoverCell, EachMoverHoldsItsCellWithoutTheNeighbourList) {
    int inACell = 0;
    for (MapCollider* mover : movers) {
        const NavNode& held = mover->TilePosition();
        if (held.IsNull())
            continue;
        ++inACell;
        SCOPED_TRACE(Store().EManager().GetNameByID(mover->ID()) + " in cell " + std::to_string(held.x) + ", " +
                     std::to_string(held.y));
        const NavNode* stored = Grid().Find(held.x, held.y);
        ASSERT_NE(stored, nullptr);
        ExpectTheCellAlone(held, *stored);
    }
    EXPECT_GE(inACell, 3);
}

// A platforming mover that met a cell in the last pass keeps that cell alone in its collision record.
TEST_F(MoverCell, EachContactHoldsItsCellWithoutTheNeighbourList) {
    int touching = 0;
    for (MapCollider* mover : movers) {
        auto* platforming = dynamic_cast<ColliderPlatforming*>(mover);
        if (platforming == nullptr)
            continue;
        const NavNode& met = platforming->GetCollisionRecord().tile;
        const NavNode* stored = Grid().Find(met.x, met.y);
        if (platforming->GetCollisionRecord().contacts.empty() || stored == nullptr)
            continue;
        ++touching;
        SCOPED_TRACE(Store().EManager().GetNameByID(mover->ID()) + " against cell " + std::to_string(met.x) + ", " +
                     std::to_string(met.y));
        ExpectTheCellAlone(met, *stored);
    }
    EXPECT_GE(touching, 3);
}

// A collision pass in which every mover takes its cell as if for the first time (its kept cell
// emptied beforehand) allocates nothing, on the layer's workers neither.
TEST_F(MoverCell, TakingTheCellAfreshInAPassAllocatesNothing) {
    if (!qwtest::ThreadAllocations::Available())
        GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
    for (MapCollider* mover : movers) {
        mover->TilePosition() = NavNode();
        if (auto* platforming = dynamic_cast<ColliderPlatforming*>(mover))
            platforming->GetCollisionRecord().tile = NavNode();
    }
    long long allocations = 0;
    {
        qwtest::ThreadAllocations counted(qwtest::ThreadAllocations::kEveryThread);
        CheckCollisions(Store());
        allocations = counted.Count();
    }
    int inACell = 0;
    for (MapCollider* mover : movers)
        inACell += mover->TilePosition().IsNull() || mover->TilePosition() == NavNode() ? 0 : 1;
    EXPECT_GE(inACell, 3);
    EXPECT_EQ(allocations, 0);
}

} // namespace

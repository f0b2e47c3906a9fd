/*
 * Checks BehaviourUnit together with the components that share its entity: the alive test reads
 * and corrects the HealthPool, and shutdown clears the unit's own pointer from the BehaviourTree's
 * blackboard. Components go into the fixture's store, and the shutdown tests run ecs.Init() before
 * they set the blackboard and tear anything down. The remaining tests follow what a unit carries
 * along: its speed through JSON, and its hurt flag, state and death subscribers through cloning
 * and assignment.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "behaviour_tree/BehaviourTree.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "game/pools/HealthPool.h"
#include "game/unit/BehaviourUnit.h"
#include "support/StoreTest.h"
#include "world/Collider.h"

namespace {

class BehaviourUnitTest : public qwtest::StoreTest {
protected:
    // A parse error does not throw in RapidJSON; it leaves a null document, so check IsObject()
    // before indexing text that might be malformed.
    static rapidjson::Document Parse(const char* text) {
        rapidjson::Document doc;
        doc.Parse(text);
        return doc;
    }
    static std::string Written(const BehaviourUnit& unit) {
        rapidjson::StringBuffer buffer;
        Behaviour::PrettyWriter writer(buffer);
        unit.Write(writer);
        return buffer.GetString();
    }
};

TEST_F(BehaviourUnitTest, AliveClampsTheHealthPool) {
    struct Case {
        float current;
        float max;
        bool alive;
        float stored;
    };
    // UnitIsAlive() writes the clamped value back: -5 of 100 is stored as 0, and 150 as 100. NaN
    // must end as 0 and dead, while 0.25 stays as it is and still counts as alive.
    const Case cases[] = {
        {-5.0f, 100.0f, false, 0.0f}, {150.0f, 100.0f, true, 100.0f},
        {40.0f, 100.0f, true, 40.0f}, {0.0f, 100.0f, false, 0.0f},
        {0.25f, 100.0f, true, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 100.0f, false, 0.0f},
    };
    const unsigned id = Entity();
    BehaviourUnit& unit = Add<BehaviourUnit>(id);
    HealthPool& health = Add<HealthPool>(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        health.PoolMax() = c.max;
        health.PoolCurr() = c.current;
        EXPECT_EQ(unit.UnitIsAlive(), c.alive);
        EXPECT_FLOAT_EQ(static_cast<const HealthPool&>(health).PoolCurr(), c.stored);
    }
}

TEST_F(BehaviourUnitTest, WithoutAHealthPoolAUnitIsNeverAlive) {
    BehaviourUnit& unit = Add<BehaviourUnit>(Entity());
    EXPECT_FALSE(unit.UnitIsAlive());
    BehaviourUnit loose(7); // no store at all
    EXPECT_FALSE(loose.UnitIsAlive());
}

TEST_F(BehaviourUnitTest, ShutdownLeavesAnotherUnitOnTheBlackboard) {
    const unsigned id = Entity();
    BehaviourTree& tree = Add<BehaviourTree>(id);
    BehaviourUnit& unit = Add<BehaviourUnit>(id);
    BehaviourUnit elsewhere(99);
    ecs.Init();
    // Set after Init(), so that the pointer under test is the foreign one whatever Init() stored
    // there. Shutdown may clear the pointer only when it names the unit being shut down.
    tree.GetBTBlackboard().mUnit = &elsewhere;

    unit.Shutdown();
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, &elsewhere);
}

TEST_F(BehaviourUnitTest, ShutdownOfALayerClearsTheBlackboard) {
    const unsigned id = Entity();
    Collider& collider = Add<Collider>(id);
    BehaviourTree& tree = Add<BehaviourTree>(id);
    BehaviourUnit& unit = Add<BehaviourUnit>(id);
    ecs.Init();
    tree.GetBTBlackboard().mUnit = &unit;

    // Shuts down the whole store instead of one unit. Afterwards neither the blackboard nor the
    // collider's event may still lead to the unit.
    ecs.Shutdown();
    EXPECT_EQ(tree.GetBTBlackboard().mUnit, nullptr);
    EXPECT_FALSE(collider.CollisionEvent().HasActions());
}

TEST_F(BehaviourUnitTest, ReadsAndWritesTheSpeed) {
    BehaviourUnit& unit = Add<BehaviourUnit>(Entity());
    auto doc = Parse(R"({"Curr": -1, "Next": 0, "speed": 3.5})");
    unit.Read(doc);
    EXPECT_FLOAT_EQ(unit.Speed(), 3.5f);
    EXPECT_EQ(unit.StateCurr(), -1);

    // A value of the wrong type is ignored, so the 3.5 from the first read survives.
    auto wrong = Parse(R"({"speed": "fast"})");
    unit.Read(wrong);
    EXPECT_FLOAT_EQ(unit.Speed(), 3.5f);

    auto written = Parse(Written(unit).c_str());
    ASSERT_TRUE(written.IsObject());
    EXPECT_STREQ(written["type"].GetString(), "BehaviourUnit");
    EXPECT_DOUBLE_EQ(written["speed"].GetDouble(), 3.5);

    BehaviourUnit& readBack = Add<BehaviourUnit>(Entity());
    readBack.Read(written);
    EXPECT_FLOAT_EQ(readBack.Speed(), 3.5f);
    EXPECT_TRUE(readBack == unit);
    readBack.Speed() = 4.0f;
    EXPECT_FALSE(readBack == unit);
}

TEST_F(BehaviourUnitTest, CopiesCarryHurtSpeedAndDeathCallbacks) {
    BehaviourUnit original(3);
    original.SetIsHurtFlag(true);
    original.Speed() = 12.0f;
    original.StateNext() = 2;
    int deaths = 0;
    int lastId = -1;
    // The lambda captures the two counters by reference, so calls made through any copy of the
    // event show up here.
    original.DeathEvent().Subscribe(
        [&](int id) {
            ++deaths;
            lastId = id;
        },
        "CountDeaths");

    std::unique_ptr<Component> heap(original.Clone());
    auto* clone = dynamic_cast<BehaviourUnit*>(heap.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), BehaviourType::Unit);
    EXPECT_TRUE(clone->UnitIsHurt());
    EXPECT_FLOAT_EQ(clone->Speed(), 12.0f);
    EXPECT_EQ(clone->StateNext(), 2);
    clone->DeathEvent().Invoke(9);

    BehaviourUnit assigned(4);
    assigned = original;
    // Assignment takes over the ID as well: the unit built as 4 is now 3.
    EXPECT_EQ(assigned.ID(), 3u);
    EXPECT_TRUE(assigned.UnitIsHurt());
    assigned.DeathEvent().Invoke(11);

    // One call came through the clone with 9 and one through the assigned unit with 11; the
    // original's event was not invoked.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(lastId, 11);
}

} // namespace

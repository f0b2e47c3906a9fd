#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/barriers/FlowWorld.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "support/EngineHarness.h"
#include "support/LogCapture.h"

namespace {

using flowtest::Centre;
using flowtest::Grid;

// An arena of group 0 between two gates standing on the ground row: "GateA" in column 5 (its laser
// column is column 4), "GateB" mirrored in column 14 (column 15). Its one section, 512 x 128 around
// (0, -160), holds "FoeA", "FoeB" and "FoeEdge" (whose box only touches the section's top edge);
// "FoeAbove" misses that edge by a unit and "FoeFar" stands beyond the second gate.
class ArenaTest : public flowtest::FlowWorld {
protected:
    void SetUp() override {
        entries = Entry("GateA", "Gate", -280.0f, -150.0f) + Entry("GateB", "Gate", 290.0f, -170.0f) +
                  Entry("FoeA", "Foe", -100.0f, -160.0f) + Entry("FoeB", "Foe", 200.0f, -160.0f) +
                  Entry("FoeEdge", "Foe", 0.0f, -64.0f) + Entry("FoeAbove", "Foe", 0.0f, -63.0f) +
                  Entry("FoeFar", "Foe", 600.0f, -160.0f);
        Load();
        Get<BehaviourTrapBarrier>("GateB").SetFlip(true);
        for (const char* gate : {"GateA", "GateB"})
            barriers.AddBarrier(Entity(Named(gate), ecs));
        barriers.AddEnemySection(glm::vec2(0.0f, -160.0f), glm::vec2(512.0f, 128.0f), 0);
        Frame(); // the gates take their places
    }

    // The player walks into gate A from the left and on to the arena's middle; the side check runs
    // 0.1 s after the touch.
    void EnterArena() {
        PlayerTo(-320.0f);
        PlayerTo(-100.0f);
        Frames(8);
    }
    // What the unit-alive leaf of the enemy's tree does when the enemy's health is gone.
    void Kill(const std::string& name) {
        const unsigned id = Named(name);
        ecs->GetComponent<BehaviourEnemy>(id).DeathEvent().Invoke(static_cast<int>(id));
    }
    std::vector<unsigned> Ids(std::vector<std::string> names) {
        std::vector<unsigned> ids;
        for (const std::string& name : names)
            ids.push_back(Named(name));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<unsigned> Collected() {
        std::vector<unsigned> ids = barriers.Groups().at(0).enemies;
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    size_t LazerCount() {
        return Get<BehaviourMapModifier>("GateA").Lazers().size() + Get<BehaviourMapModifier>("GateB").Lazers().size();
    }
    bool Solid(int x, int y) { return Grid().Find(x, y) != nullptr && Grid().Find(x, y)->obstacle; }
    bool ColumnSolid(int x) {
        for (int y = 3; y <= 7; ++y)
            if (!Solid(x, y))
                return false;
        return true;
    }
    bool ColumnOpen(int x) {
        for (int y = 3; y <= 7; ++y)
            if (Solid(x, y))
                return false;
        return true;
    }
};

TEST_F(ArenaTest, GatesSitOnTheirCellsAndRecordTheColumnBesideThemUpToTheCeiling) {
    EXPECT_EQ(At("GateA"), vector2D(Centre(5, 7).x, Centre(5, 7).y));
    EXPECT_EQ(At("GateB"), vector2D(Centre(14, 7).x, Centre(14, 7).y));
    const auto& a = Get<BehaviourMapModifier>("GateA");
    ASSERT_EQ(a.ExistingCells().size(), 1u);
    EXPECT_EQ(a.ExistingCells()[0], NavNode(4, 7));
    EXPECT_EQ(a.AddedCells(), (std::vector<NavNode>{{4, 6}, {4, 5}, {4, 4}, {4, 3}}));
    EXPECT_EQ(Get<BehaviourMapModifier>("GateB").AddedCells().front(), NavNode(15, 6));
    EXPECT_NE(Grid().Find(4, 3), nullptr);
    // The trigger stretches over the five cells, upwards from the gate.
    Collider& trigger = Get<Collider>("GateA");
    EXPECT_FLOAT_EQ(trigger.Scale().y, 5 * 64.0f);
    EXPECT_FLOAT_EQ(trigger.Offset().y, 5 * 64.0f / 2 - 32.0f);
    EXPECT_TRUE(ColumnOpen(4));
    EXPECT_EQ(barriers.ActiveGroup(), -1);
}

TEST_F(ArenaTest, CrossingAGateClosesEveryBarrierOfTheGroupAndCollectsTheEnemiesInside) {
    EnterArena();
    ASSERT_EQ(barriers.ActiveGroup(), 0);
    EXPECT_EQ(Collected(), Ids({"FoeA", "FoeB", "FoeEdge"}));
    EXPECT_TRUE(Get<BehaviourEnemy>("FoeA").DeathEvent().HasCallback(
        "RemoveEnemy" + std::to_string(Named("FoeA")) + "FromBarrierGroup", &barriers));
    EXPECT_FALSE(Get<BehaviourEnemy>("FoeFar").DeathEvent().HasActions());
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 1u);
    EXPECT_EQ(Posted("TO_EXPLORE_BGM"), 0u);
    // Both columns are solid and full of lasers; the triggers are quiet and the skulls lit.
    EXPECT_TRUE(ColumnSolid(4));
    EXPECT_TRUE(ColumnSolid(15));
    EXPECT_EQ(LazerCount(), 10u);
    EXPECT_EQ(At("BarrierLazer0"), vector2D(Centre(4, 7).x, Centre(4, 7).y));
    EXPECT_EQ(Get<BehaviourMapModifier>("GateA").Effects().size(), 3u);
    for (const char* gate : {"GateA", "GateB"}) {
        EXPECT_FALSE(Get<Collider>(gate).IsActive()) << gate;
        EXPECT_EQ(Get<Animator>(gate).CurrentAnim(), "On") << gate;
    }
    // The second gate's trap firing too collects nobody twice, so the arena can still be won.
    EventList::BarrierTriggered().Invoke(0);
    EXPECT_EQ(Collected(), Ids({"FoeA", "FoeB", "FoeEdge"}));
    for (const char* foe : {"FoeA", "FoeB", "FoeEdge"})
        Kill(foe);
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), -1);
}

TEST_F(ArenaTest, TheArenaOpensOnceItsLastCollectedEnemyHasDiedAndStaysOpen) {
    EnterArena();
    Kill("FoeB");
    Kill("FoeB"); // a second death removes nothing more
    Kill("FoeFar");
    Kill("FoeA");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    EXPECT_TRUE(ColumnSolid(4));
    EXPECT_EQ(Posted("TO_EXPLORE_BGM"), 0u);

    Kill("FoeEdge");
    Frame();
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_EQ(Posted("TO_EXPLORE_BGM"), 1u);
    EXPECT_TRUE(ColumnOpen(4));
    EXPECT_TRUE(ColumnOpen(15));
    Frame();
    EXPECT_EQ(ecs->EManager().GetIDByName("BarrierLazer0"), 0u);
    EXPECT_EQ(Get<Animator>("GateA").CurrentAnim(), "Off");
    // Won for good: the traps stay spent and the triggers quiet.
    PlayerTo(-320.0f);
    PlayerTo(-480.0f);
    PlayerTo(-320.0f);
    PlayerTo(-100.0f);
    Frames(8);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 1u);
}

TEST_F(ArenaTest, ARestartReopensTheActiveArenaAndReArmsItsTraps) {
    EventList::RestartMainGameEvent().Invoke(1); // nothing active: nothing changes
    EXPECT_EQ(Posted("TO_EXPLORE_BGM"), 0u);

    EnterArena();
    const std::string callback = "RemoveEnemy" + std::to_string(Named("FoeA")) + "FromBarrierGroup";
    EventList::RestartMainGameEvent().Invoke(1);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_TRUE(barriers.Groups().at(0).enemies.empty());
    EXPECT_FALSE(Get<BehaviourEnemy>("FoeA").DeathEvent().HasCallback(callback, &barriers));
    EXPECT_EQ(Posted("TO_EXPLORE_BGM"), 1u);
    EXPECT_TRUE(ColumnOpen(4));
    for (const char* gate : {"GateA", "GateB"}) {
        EXPECT_TRUE(Get<Collider>(gate).IsActive()) << gate;
        EXPECT_FALSE(Get<BehaviourTrapBarrier>(gate).Triggered()) << gate;
        EXPECT_EQ(Get<BehaviourTrapBarrier>(gate).EntrySide(), 2) << gate;
    }

    // The player comes back from the checkpoint and the arena closes again over the same cells.
    PlayerTo(-480.0f);
    EnterArena();
    EXPECT_EQ(barriers.ActiveGroup(), 0);
    EXPECT_EQ(Collected(), Ids({"FoeA", "FoeB", "FoeEdge"}));
    EXPECT_TRUE(ColumnSolid(4));
    EXPECT_EQ(LazerCount(), 10u);
    EXPECT_EQ(Posted("TO_BATTLE_BGM"), 2u);
}

TEST_F(ArenaTest, TheTrapFiresOnlyWhenThePlayerIsOnTheOtherSideOfTheGate) {
    PlayerTo(-320.0f); // touches from the left
    auto& trap = Get<BehaviourTrapBarrier>("GateA");
    ASSERT_TRUE(trap.Triggered());
    EXPECT_EQ(trap.EntrySide(), 1);
    const float timer = trap.Timer();
    PlayerTo(-300.0f); // a second touch changes neither the timer's run nor the side
    EXPECT_LT(trap.Timer(), timer);
    EXPECT_EQ(trap.EntrySide(), 1);

    PlayerTo(-480.0f); // and steps back out
    Frames(30);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_GT(trap.Timer(), 0.0f) << "the check keeps running every 0.1 s";

    At("Player").x = 500.0f; // far, but past the gate
    Frames(7);
    EXPECT_EQ(barriers.ActiveGroup(), 0);
}

// A gate right under the ceiling has a column of one cell: the first laser is also the last and
// carries all three effects. Closing again after opening builds the lasers anew, named from 0.
TEST_F(ArenaTest, AOneCellColumnCarriesAllThreeEffectsAndClosesAgainAtTheSameCell) {
    const Entity gate = QWEntityFactory::Build(ecs, "Gate", "GateHigh");
    ecs->GetComponent<Transform>(gate.ID()).Translation() = vector2D(Centre(10, 3).x, Centre(10, 3).y);
    Frame();
    auto& trap = ecs->GetComponent<BehaviourTrapBarrier>(gate.ID());
    auto& modifier = ecs->GetComponent<BehaviourMapModifier>(gate.ID());
    ASSERT_EQ(modifier.AddedCells(), (std::vector<NavNode>{{9, 3}}));
    const vector2D cell(Centre(9, 3).x, Centre(9, 3).y);
    for (int round = 0; round < 2; ++round) {
        trap.CloseBarrier();
        Frame();
        ASSERT_EQ(modifier.Lazers().size(), 1u) << round;
        EXPECT_EQ(ecs->EManager().GetIDByName("BarrierLazer0"), modifier.Lazers()[0]) << round;
        ASSERT_EQ(modifier.Effects().size(), 3u) << round;
        for (unsigned effect : modifier.Effects())
            EXPECT_EQ(ecs->GetComponent<Transform>(effect).Translation(), cell) << round;
        EXPECT_EQ(ecs->EManager().GetNameByID(modifier.Effects()[2]), "TrapBarrierTopVFX");
        EXPECT_TRUE(Solid(9, 3));
        trap.OpenBarrier();
        EXPECT_FALSE(Solid(9, 3));
        Frame();
        EXPECT_EQ(ecs->EManager().GetIDByName("BarrierLazer0"), 0u) << round;
    }
    // Leaving the level takes the added cell out of the grid again.
    modifier.Shutdown();
    EXPECT_EQ(Grid().Find(9, 3), nullptr);
}

TEST_F(ArenaTest, APlayerWithoutAColliderCannotTriggerTheTrap) {
    PlayerTo(-320.0f);
    ecs->RemoveComponentFrommanager(Named("Player"), "Collider");
    qwtest::LogCapture logCapture;
    At("Player").x = -100.0f;
    Frames(8);
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Player unable to trigger trap because it has no collider component\n"), std::string::npos);
    EXPECT_EQ(Get<BehaviourTrapBarrier>("GateA").Timer(), -1.0f);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
}

// With nobody named "Player" in the layer the check finds no side: the trap waits and looks again.
TEST_F(ArenaTest, WithoutAPlayerTheTrapKeepsWaiting) {
    PlayerTo(-320.0f);
    ecs->SetToDestroyEntity(Named("Player"), true);
    Frames(20);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_GT(Get<BehaviourTrapBarrier>("GateA").Timer(), 0.0f);
}

// The layer initialises every entity it read; one built at run time is initialised by the factory
// first, so its behaviours meet Init twice.
TEST_F(ArenaTest, ABarrierBuiltAtRunTimeIsSubscribedOnceThoughInitialisedTwice) {
    const Entity gate = QWEntityFactory::Build(ecs, "Gate", "GateC");
    ecs->Init();
    auto& trap = ecs->GetComponent<BehaviourTrapBarrier>(gate.ID());
    Collider& trigger = ecs->GetComponent<Collider>(gate.ID());
    ASSERT_TRUE(trigger.CollisionEvent().HasCallback("Collider", &trap));
    trigger.CollisionEvent().Unsubscribe("Collider", &trap);
    EXPECT_FALSE(trigger.CollisionEvent().HasCallback("Collider", &trap));
    barriers.Init();
    EventList::BarrierTriggered().Unsubscribe("ActivateBarrierGroup", &barriers);
    EXPECT_FALSE(EventList::BarrierTriggered().HasCallback("ActivateBarrierGroup", &barriers));
}

// The module's refusals, each one verbatim line; nothing changes.
TEST(BarrierManager, RefusalsPrintTheirLineAndChangeNothing) {
    qwtest::EngineHarness engine;
    QWSound::ResetForTests();
    ECS ecs;
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, "Gate", "BehaviourTrapBarrier");
    ecs.AddComponent<BehaviourTrapBarrier>(id).SetBarrierGroup(-1);
    QWBarrierManager barriers;
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[&] { barriers.AddBarrier(Entity(id, &ecs)); },
         "Tried to add a barrier of ID -1. Invalid becsause it is less than 0\n"},
        {[&] { barriers.AddEnemySection(glm::vec2(0.0f), glm::vec2(10.0f), -3); },
         "Tried to add a barrier of ID -3. Invalid becsause it is less than 0\n"},
        {[&] { barriers.ActivateBarrierGroup(7); },
         "Tried to activate barrier group of ID: 7, but no barrier group exists\n"},
    };
    for (const Case& c : cases) {
        qwtest::LogCapture logCapture;
        c.call();
        EXPECT_EQ(logCapture.Take(), c.line);
    }
    EXPECT_TRUE(barriers.Groups().empty());
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    EXPECT_TRUE(QWSound::PostedEvents().empty());
    barriers.DeactivateBarrierGroup(7); // silently ignored
    EXPECT_TRUE(QWSound::PostedEvents().empty());
}

// Without a main-game layer the entity steps are skipped: an arena whose sections hold nobody closes
// and opens again at the next update.
TEST(BarrierManager, AnArenaWithNobodyInsideOpensAtTheNextUpdate) {
    qwtest::EngineHarness engine;
    QWSound::ResetForTests();
    QWBarrierManager barriers;
    barriers.Init();
    barriers.AddEnemySection(glm::vec2(0.0f), glm::vec2(10.0f), 4);
    EventList::BarrierTriggered().Invoke(4);
    EXPECT_EQ(barriers.ActiveGroup(), 4);
    barriers.Update();
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    const std::vector<std::string> music = {"TO_BATTLE_BGM", "TO_EXPLORE_BGM"};
    std::vector<std::string> posted;
    for (const auto& event : QWSound::PostedEvents())
        if (event.gameObject == QWSound::UniversalGOID())
            posted.push_back(event.name);
    EXPECT_EQ(posted, music);
    barriers.ClearBarriers();
    EventList::BarrierTriggered().Invoke(4);
    EXPECT_EQ(barriers.ActiveGroup(), -1);
    barriers.Shutdown();
    EXPECT_FALSE(EventList::BarrierTriggered().HasCallback("ActivateBarrierGroup"));
}

} // namespace

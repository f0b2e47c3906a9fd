#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/tree_leaves/player/PlayerTreeFixture.h"
#include "game/tree_leaves/sequence/Action_RunToDoor.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "game/level/BehaviourExitDoor.h"
#include "world/Collider.h"
#include "world/CollisionPass.h"

namespace {

using playertree::Act;
using playertree::PlayerTreeFixture;

// The player's tree holding only the run to the door, in the cut-scene "ViewHighGround". The player
// has a moving Collider, so that the layer's collision pass can bring it into a door's contact.
class DoorWorld : public PlayerTreeFixture {
public:
    DoorWorld() : PlayerTreeFixture(playertree::LeafTree("Action_RunToDoor", "{}")) {
        qwtest::AddFromJson<Collider>(ecs, player, R"({"cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96})",
                                      "Player");
        cutscenes.ActivateCutscene("ViewHighGround");
    }

    unsigned Door(float x) { return playertree::AddExitDoor(ecs, x); }
    void PlayerAt(float x) { Get<Transform>().Translation() = vector2D(x, 0.0f); }
    Action_RunToDoor& Leaf() { return dynamic_cast<Action_RunToDoor&>(Root()); }
    bool Forced(Act action) { return cutscenes.ActionIsForced(action, QWCutsceneManager::Down); }
    Action<Collider*>& DoorEvent(unsigned door) { return ecs.GetComponent<Collider>(door).CollisionEvent(); }
};

struct DoorCase {
    const char* name;
    float playerX;
    std::vector<float> doors;
    size_t target;
    Act forced;
};

const DoorCase kDoorCases[] = {
    {"NearerOnTheLeft", 0.0f, {300.0f, -200.0f}, 1, Act::MoveLeft},
    {"NearerOnTheRight", 0.0f, {-300.0f, 200.0f}, 1, Act::MoveRight},
    {"TieGoesToTheFirstDoorOnTheRight", 0.0f, {250.0f, -250.0f}, 0, Act::MoveRight},
    {"TieGoesToTheFirstDoorOnTheLeft", 0.0f, {-250.0f, 250.0f}, 0, Act::MoveLeft},
    {"DoorAtThePlayersX", 100.0f, {100.0f}, 0, Act::MoveLeft},
    {"FarPlayerPicksTheNearerOfThree", 1000.0f, {0.0f, 900.0f, 1050.0f}, 2, Act::MoveRight},
};

void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

class RunToDoorChoice : public ::testing::TestWithParam<DoorCase> {};

} // namespace

TEST_P(RunToDoorChoice, ForcesTheMoveTowardsTheNearerDoor) {
    const DoorCase& c = GetParam();
    DoorWorld world;
    std::vector<unsigned> doors;
    for (float x : c.doors)
        doors.push_back(world.Door(x));
    world.PlayerAt(c.playerX);
    world.Frame();
    EXPECT_EQ(world.Status(), BranchStatus::Running);
    EXPECT_EQ(world.Leaf().mTargetDoor, doors[c.target]);
    const Act other = c.forced == Act::MoveLeft ? Act::MoveRight : Act::MoveLeft;
    EXPECT_TRUE(world.Forced(c.forced));
    EXPECT_FALSE(world.Forced(other));
    // The movement leaves read the forced move as a held control.
    EXPECT_TRUE(Input::ControlBindDown(c.forced));
    EXPECT_FALSE(Input::ControlBindDown(other));
    for (size_t i = 0; i < doors.size(); ++i)
        EXPECT_EQ(world.DoorEvent(doors[i]).HasCallback("EndRun", &world.Leaf()), i == c.target) << i;
}

INSTANTIATE_TEST_SUITE_P(Table, RunToDoorChoice, ::testing::ValuesIn(kDoorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunToDoor, TheDoorsContactReleasesTheMoveAndTheLeafSucceeds) {
    DoorWorld world;
    const unsigned door = world.Door(400.0f);
    // Another listener on the door under the same name, there before the leaf: it stays.
    int otherHeard = 0;
    world.DoorEvent(door).Subscribe([&otherHeard](Collider*) { ++otherHeard; }, "EndRun");
    world.Frame();
    ASSERT_TRUE(world.Forced(Act::MoveRight));
    // Still far from the door: the collision pass changes nothing.
    CheckCollisions(world.ecs);
    world.Frame();
    EXPECT_TRUE(world.Forced(Act::MoveRight));
    EXPECT_EQ(world.Status(), BranchStatus::Running);
    // At the door: its collider reports the contact and the forced move ends.
    world.PlayerAt(380.0f);
    CheckCollisions(world.ecs);
    EXPECT_FALSE(world.Forced(Act::MoveRight));
    EXPECT_FALSE(Input::ControlBindDown(Act::MoveRight));
    world.Frame();
    EXPECT_EQ(world.Status(), BranchStatus::Success);
    EXPECT_FALSE(world.DoorEvent(door).HasCallback("EndRun", &world.Leaf()));
    EXPECT_TRUE(world.DoorEvent(door).HasCallback("EndRun"));
    EXPECT_EQ(otherHeard, 1);
    world.Frame();
    EXPECT_EQ(world.Status(), BranchStatus::Success);
    // The door itself opened on the same contact.
    EXPECT_TRUE(world.ecs.GetComponent<BehaviourExitDoor>(door).Opened());
}

TEST(RunToDoor, WithoutDoorsEveryTickFailsAndNothingIsForced) {
    for (const bool emptyManager : {false, true}) {
        SCOPED_TRACE(emptyManager ? "door manager without doors" : "no door manager");
        DoorWorld world;
        if (emptyManager)
            world.ecs.RemoveEntityfromManager(world.Door(300.0f));
        for (int frame = 0; frame < 4; ++frame) {
            world.Frame();
            EXPECT_EQ(world.Status(), BranchStatus::Failure) << frame;
        }
        EXPECT_FALSE(world.Forced(Act::MoveLeft));
        EXPECT_FALSE(world.Forced(Act::MoveRight));
        EXPECT_FALSE(EventList::LevelFinishEvent().HasCallback("EndCutscene"));
        // A door that appears later is run to.
        world.Door(300.0f);
        world.Frame();
        EXPECT_EQ(world.Status(), BranchStatus::Running);
        EXPECT_TRUE(world.Forced(Act::MoveRight));
    }
}

TEST(RunToDoor, TheLevelsEndEndsTheCutsceneWhileTheLeafListens) {
    DoorWorld world;
    world.Door(300.0f);
    world.Frame();
    ASSERT_EQ(world.cutscenes.CurrentCutsceneName(), "ViewHighGround");
    EventList::LevelFinishEvent().Invoke(1);
    EXPECT_EQ(world.cutscenes.CurrentCutsceneName(), "None");
    EXPECT_TRUE(world.cutscenes.CutsceneHasPlayed());
}

// The door goes first (a level change tears the layer down in any order); the leaf's Shutdown then
// touches nothing of it, and nothing of the leaf is left on the level's end.
TEST(RunToDoor, TheDoorDestroyedBeforeShutdownLeavesNothingBehind) {
    DoorWorld world;
    const unsigned door = world.Door(300.0f);
    world.Frame();
    ASSERT_TRUE(EventList::LevelFinishEvent().HasCallback("EndCutscene"));
    world.ecs.DestroyEntity(door);
    // The id's next holder has a collider of its own.
    const unsigned next = world.Door(-300.0f);
    world.ecs.Shutdown();
    EXPECT_FALSE(EventList::LevelFinishEvent().HasCallback("EndCutscene"));
    EXPECT_EQ(world.Tree().GetRoot(), nullptr);
    // A level that ends afterwards calls no freed leaf.
    EventList::LevelFinishEvent().Invoke(1);
    CheckCollisions(world.ecs);
    EXPECT_FALSE(world.DoorEvent(next).HasCallback("EndRun"));
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PlayerTreeFixture.h"
#include "core/EventList.h"
#include "core/Input.h"
#include "world/CollisionPass.h"

using namespace playertree;

namespace {

// The shipped player tree on the test player, who also has a moving Collider so that the layer's
// collision pass can bring it into an exit door's contact. Every frame here is 1/60 s.
class ShippedPlayer : public PlayerTreeFixture {
public:
    ShippedPlayer() : PlayerTreeFixture(TreeText()) {
        qwtest::AddFromJson<Collider>(ecs, player, R"({"cType": 2, "cRidgidBody": 1, "Width": 48, "Height": 96})",
                                      "Player");
        cutscenes.AddCutscene("BossIntroduction");
        cutscenes.AddCutscene("BossDefeated");
        cutscenes.AddCutscene("You're next credits");
    }

    static std::string TreeText() {
        std::ifstream in(std::filesystem::path(qwtest::SourceDir()) / "Data/BehaviouTrees/Player.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    unsigned Door(float x) { return AddExitDoor(ecs, x); }
    void PlayerAt(float x) { Get<Transform>().Translation() = vector2D(x, 0.0f); }
    bool Forced(Act action) { return cutscenes.ActionIsForced(action, QWCutsceneManager::Down); }
    bool Played(const std::string& cycle) { return std::find(played.begin(), played.end(), cycle) != played.end(); }
    int Seconds(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }
};

// Counts the restart requests while it lives.
struct RestartCounter {
    RestartCounter() {
        EventList::RestartMainGameEvent().SubscribeMethod<&RestartCounter::Heard>(this, "CountRestarts");
    }
    ~RestartCounter() { EventList::RestartMainGameEvent().Unsubscribe("CountRestarts", this); }
    RestartCounter(const RestartCounter&) = delete;
    RestartCounter& operator=(const RestartCounter&) = delete;
    void Heard(int) { ++count; }
    int count = 0;
};

struct OutsideCase {
    const char* name;
    const char* cutscene; // the current cut-scene; "None" when none runs
};

const OutsideCase kOutsideCases[] = {
    {"NoCutscene", "None"},
    {"TheManagersTestCutscene", "TestIt"},
    {"TheBossesDefeat", "BossDefeated"},
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class GuardedLeavesOutsideTheirCutscenes : public ::testing::TestWithParam<OutsideCase> {};

} // namespace

// With an exit door in reach, a wisp-less ending and a held key: outside the three cut-scenes the tree
// knows, no guarded leaf runs for ten seconds. Nothing is forced, no cut-scene ends, the ending's
// transformation never plays and the level's end has no listener.
TEST_P(GuardedLeavesOutsideTheirCutscenes, NeverRun) {
    const OutsideCase& c = GetParam();
    ShippedPlayer f;
    f.Door(300.0f);
    f.cutscenes.ActivateCutscene(c.cutscene);
    ASSERT_EQ(f.cutscenes.CurrentCutsceneName(), c.cutscene);
    f.Hold(Act::MoveLeft);
    f.Frames(f.Seconds(10.0f));
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), c.cutscene);
    EXPECT_FALSE(f.cutscenes.CutsceneHasPlayed());
    EXPECT_FALSE(f.Forced(Act::MoveRight));
    EXPECT_FALSE(f.Forced(Act::MoveLeft));
    EXPECT_FALSE(EventList::LevelFinishEvent().HasCallback("EndCutscene"));
    EXPECT_FALSE(f.Played("TakeOver"));
    // Outside a cut-scene the held key runs the player; inside one it answers nothing.
    const bool free = std::string(c.cutscene) == "None";
    EXPECT_FLOAT_EQ(f.Velocity().x, free ? -350.0f : 0.0f);
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

INSTANTIATE_TEST_SUITE_P(Table, GuardedLeavesOutsideTheirCutscenes, ::testing::ValuesIn(kOutsideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "ViewHighGround" holds the player three seconds, whatever key is held, then ends; the held key then
// runs the player again. The player dodges into it: the dodge plays out, and its frames count towards
// the three seconds too.
TEST(ShippedPlayerCutscenes, ViewHighGroundHoldsThePlayerThreeSecondsThenHandsBackTheControls) {
    ShippedPlayer f;
    f.Hold(Act::MoveRight);
    f.Frames(30);
    ASSERT_FLOAT_EQ(f.Velocity().x, 350.0f);
    f.Press(Act::Dash);
    f.Frame();
    ASSERT_EQ(f.Playing(), "Dodge");

    f.cutscenes.ActivateCutscene("ViewHighGround");
    f.Frames(f.Seconds(2.9f));
    EXPECT_TRUE(f.cutscenes.CutsceneActive("ViewHighGround"));
    EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
    EXPECT_EQ(f.Playing(), "Idle");

    f.Frames(f.Seconds(0.2f));
    EXPECT_FALSE(f.cutscenes.CutsceneActive());
    EXPECT_TRUE(f.cutscenes.CutsceneHasPlayed());
    f.Frames(30);
    EXPECT_FLOAT_EQ(f.Velocity().x, 350.0f);
    EXPECT_EQ(f.Playing(), "Run");
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

// In the boss's introduction the player runs to the nearer exit door; the door's contact releases the
// run, and the level's end, which the door brings, ends the cut-scene and hands back the controls.
TEST(ShippedPlayerCutscenes, TheIntroductionRunsThePlayerToTheNearerDoorUntilTheLevelEnds) {
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0.0f ? "door on the right" : "door on the left");
        ShippedPlayer f;
        f.Door(-900.0f * side);
        const unsigned door = f.Door(400.0f * side);
        const Act towards = side > 0.0f ? Act::MoveRight : Act::MoveLeft;
        f.cutscenes.ActivateCutscene("BossIntroduction");
        f.Frames(30);
        EXPECT_TRUE(f.Forced(towards));
        EXPECT_FLOAT_EQ(f.Velocity().x, 350.0f * side);
        EXPECT_EQ(f.Playing(), "Run");

        f.PlayerAt(380.0f * side);
        CheckCollisions(f.ecs);
        EXPECT_FALSE(f.Forced(towards));
        EXPECT_TRUE(f.ecs.GetComponent<BehaviourExitDoor>(door).Opened());
        f.Frames(30);
        EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
        EXPECT_TRUE(f.cutscenes.CutsceneActive("BossIntroduction"));

        EventList::LevelFinishEvent().Invoke(1);
        EXPECT_FALSE(f.cutscenes.CutsceneActive());
        f.Hold(towards == Act::MoveRight ? Act::MoveLeft : Act::MoveRight);
        f.Frames(30);
        EXPECT_FLOAT_EQ(f.Velocity().x, -350.0f * side);
    }
}

// A player at health 0 plays its death and runs none of the movement leaves, whatever is pressed; once
// the death has played and the after-death delay has passed, the game restarts once, and the player
// whom the restart revives runs again: not on D held from the fall on, which would walk him back
// into what killed him, but on D pressed again.
TEST(ShippedPlayerCutscenes, ADeadPlayerRunsNoMovementLeafUntilTheRestartRevivesIt) {
    ShippedPlayer f;
    RestartCounter restarts;
    f.Get<HealthPool>().PoolCurr() = 0.0f;
    f.Hold(Act::MoveRight);
    f.Press(Act::Jump);
    f.Frame();
    f.Press(Act::Dash);
    f.Frames(f.Seconds(0.5f));
    EXPECT_EQ(f.Playing(), "Death");
    EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
    EXPECT_FLOAT_EQ(f.Velocity().y, 0.0f);
    EXPECT_EQ(f.Posted("PLAY_PLAYER_JUMP"), 0u);
    EXPECT_EQ(f.Posted("PLAY_PLAYER_DEATH"), 1u);
    for (const char* move : {"Run", "Jump", "Dash", "Dodge", "Climb", "Attack_1"})
        EXPECT_FALSE(f.Played(move)) << move;
    EXPECT_EQ(restarts.count, 0);

    // The death cycle (0.2 s here) and then 1.5 s.
    f.Frames(f.Seconds(1.5f));
    EXPECT_EQ(restarts.count, 1);
    EXPECT_FLOAT_EQ(f.Get<HealthPool>().PoolCurr(), 100.0f);
    f.Frames(30);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_FLOAT_EQ(f.Velocity().x, 0.0f);
    EXPECT_FALSE(f.Played("Run"));
    f.LetGo(Act::MoveRight);
    f.Frame();
    f.Press(Act::MoveRight);
    f.Frames(30);
    EXPECT_EQ(restarts.count, 1);
    EXPECT_FLOAT_EQ(f.Velocity().x, 350.0f);
    EXPECT_EQ(f.Playing(), "Run");
}

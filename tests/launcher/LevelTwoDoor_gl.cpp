// Level Two's exit door leads into the boss's hall, where only a hero with all four elements can win:
// walked, dashed and jumped into at full speed, in a window of the whole game on the shipped content,
// it either takes the hero with all four or stays shut and the wisp says which rune is missing. It
// never takes a fallen hero, and a lunge into it takes what it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/QWCheckpointManager.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "ui/TextManager.h"
#include "world/Physics.h"

namespace {

using Hands = playthrough::Playthrough;

struct DoorCase {
    const char* name;
    vector2D from;
    unsigned keys;
    // Jump is pressed once as the hero passes this x.
    float jumpAt;
    // The keys are let go as soon as the door opens, as a player does who thinks he is through.
    bool letGoAtTheDoor;
};

// The last stone stands at x 1824 on the floor; the second archer's ledge ends at 1728, 192 above it.
const DoorCase kCases[] = {
    {"walked from the last stone", {1824.0f, -193.0f}, Hands::Right, 1e9f, false},
    {"walked from the last stone, keys let go as the door opens", {1824.0f, -193.0f}, Hands::Right, 1e9f, true},
    {"dashed from the last stone", {1824.0f, -193.0f}, Hands::Right | Hands::Dash, 1e9f, false},
    {"a running jump from the last stone over the rune", {1824.0f, -193.0f}, Hands::Right, 2060.0f, false},
    {"a running jump off the second archer's ledge", {1600.0f, 0.0f}, Hands::Right, 1690.0f, false},
};

class LevelTwoDoor : public ::testing::TestWithParam<DoorCase> {};

TEST_P(LevelTwoDoor, TakesTheHeroOnlyWithAllFourAndSaysWhichRuneIsMissing) {
    const DoorCase& c = GetParam();
    RecordingSoundOutput speakers;
    Hands run("Level Two", speakers, 10);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Level Two"));
    // Fire, Lightning and Earth are held, as the way from the start gives them.
    auto& hero = run.Store().GetComponent<BehaviourPlayer>(run.player);
    for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
        hero.SetElementUnlocked(element, true);
    run.Store().GetComponent<Transform>(run.player).Translation() = c.from;
    run.Store().GetComponent<Physics>(run.player).OldTranslation() = c.from;
    for (int i = 0; i < 30; ++i)
        run.Frame();
    const unsigned door = run.Store().EManager().GetIDByName("ExitDoor");
    const unsigned wisp = run.Store().EManager().GetIDByName("Wisp");
    ASSERT_TRUE(door != 0 && wisp != 0);

    bool letGo = false;
    int jumped = 0;
    std::string told;
    for (int i = 0; i < 60 * 10 && !run.scenes->SwitchPending(); ++i) {
        letGo = letGo || (c.letGoAtTheDoor && run.Store().GetComponent<BehaviourExitDoor>(door).Opened());
        // One press: down for two frames, the driver's tap falls on one of them.
        const bool jump = run.X() >= c.jumpAt && jumped < 2;
        jumped += jump;
        run.Frame(letGo ? Hands::None : c.keys | (jump ? Hands::Jump : Hands::None));
        if (run.Field() != nullptr) {
            const std::string shown(run.Store().GetComponent<TextManager>(wisp).Shown());
            if (shown.find("missing") != std::string::npos)
                told = shown;
        }
    }
    if (run.scenes->SwitchPending()) {
        ASSERT_EQ(run.scenes->SwitchTarget(), "Throne Room");
        ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
        run.Frame();
        for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare})
            EXPECT_TRUE(run.Holds(element)) << c.name << ": the hall was reached without element " << element;
    } else {
        EXPECT_FALSE(run.Holds(BehaviourUnit::Flare)) << c.name << ": the Flare rune was taken, the door stayed shut";
        EXPECT_FALSE(run.Store().GetComponent<BehaviourExitDoor>(door).Opened());
        EXPECT_NE(told.find("Still missing: the Flare rune."), std::string::npos)
            << c.name << ": shut at x " << run.X() << " with the wisp saying \"" << told << "\"";
        EXPECT_GT(run.X(), 2160.0f) << c.name << ": the hero never came to the door";
    }
}

INSTANTIATE_TEST_SUITE_P(IntoTheDoor, LevelTwoDoor, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DoorCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace

namespace {

// Level Two's last stretch, from the club enemy's ground past the last stone and the Flare rune into
// the door, with Fire, Lightning and Earth held as the way from the start gives them.
class LevelTwoLastStretch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.game->ready);
        ASSERT_NO_FATAL_FAILURE(run.Arrive("Level Two"));
        auto& hero = run.Store().GetComponent<BehaviourPlayer>(run.player);
        for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth})
            hero.SetElementUnlocked(element, true);
        door = run.Store().EManager().GetIDByName("ExitDoor");
        ASSERT_NE(door, 0u);
        checkpoints = run.game->engine.Get<QWCheckpointManager>();
    }
    void Place(const char* name, vector2D at) {
        const unsigned id = run.Store().EManager().GetIDByName(name);
        ASSERT_NE(id, 0u) << name;
        run.Store().GetComponent<Transform>(id).Translation() = at;
        run.Store().GetComponent<Physics>(id).OldTranslation() = at;
    }
    bool Opened() { return run.Field() != nullptr && run.Store().GetComponent<BehaviourExitDoor>(door).Opened(); }
    // Frames with `keys` held until `done`, a scene switch or `seconds`; a fall is noted: where the hero
    // fell and how far his body went from there until he came back.
    void Until(const std::function<bool()>& done, float seconds, unsigned keys = Hands::None) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !run.scenes->SwitchPending() && !done(); ++i) {
            run.Frame(keys);
            const bool open = Opened();
            reopened += run.Dead() && open && !wasOpen;
            wasOpen = open;
            if (!run.Dead())
                continue;
            if (!fell) {
                fell = true;
                fellAt = run.X();
            }
            carried = std::max(carried, std::abs(run.X() - fellAt));
        }
    }

    RecordingSoundOutput speakers;
    Hands run{"Level Two", speakers, 10};
    unsigned door = 0;
    QWCheckpointManager* checkpoints = nullptr;
    bool fell = false, wasOpen = false;
    // Times the door opened while the hero lay dead.
    int reopened = 0;
    float fellAt = 0.0f, carried = 0.0f;
};

// The club enemy kills the hero 550 units short of the door and its blow knocks him towards it: he
// stays where he fell, takes no rune, lights no stone, is not taken by the door, and comes back.
TEST_F(LevelTwoLastStretch, AHeroKilledShortOfTheDoorIsNotCarriedIntoIt) {
    Place("Player", {1720.0f, -193.0f});
    Place("EnemyMelee1", {1640.0f, -190.0f});
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 1.0f;
    Until([&] { return fell && !run.Dead() && run.PlayerUp(); }, 15.0f);
    ASSERT_TRUE(fell) << "the club enemy never killed the hero\n" << run.route.str();
    EXPECT_FALSE(run.scenes->SwitchPending())
        << "the level ended with the hero dead, to " << run.scenes->SwitchTarget();
    EXPECT_LT(carried, 16.0f) << "the dead hero was carried from x " << fellAt;
    if (run.Field() == nullptr)
        return;
    EXPECT_FALSE(run.Holds(BehaviourUnit::Flare)) << "the dead hero took the Flare rune";
    EXPECT_FALSE(checkpoints->CheckpointReached(2)) << "the dead hero lit the last stone";
    EXPECT_FALSE(Opened());
    EXPECT_GT(run.Health(), 0.0f);
}

// The hero falls in the open door, before it has taken him: it shuts, the restart puts him back at
// the last stone with his four elements, and coming back into the door takes him on with all four.
TEST_F(LevelTwoLastStretch, AHeroWhoFallsInTheOpenDoorIsNotTakenAndComesBack) {
    Place("Player", {1760.0f, -193.0f});
    Until([&] { return Opened(); }, 10.0f, Hands::Right);
    ASSERT_TRUE(Opened()) << "the door did not open at x " << run.X();
    ASSERT_TRUE(run.Holds(BehaviourUnit::Flare));
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
    Until([&] { return fell && !run.Dead() && run.PlayerUp(); }, 10.0f);
    ASSERT_FALSE(run.scenes->SwitchPending()) << "the door took the fallen hero to " << run.scenes->SwitchTarget();
    ASSERT_TRUE(fell && !run.Dead()) << "the hero did not come back";
    EXPECT_EQ(reopened, 0) << "the door opened for the fallen hero";
    EXPECT_NEAR(run.X(), 1824.0f, 64.0f) << "not back at the last stone";
    // Standing at the stone for longer than the door stays open: it does not take him from there.
    Until([] { return false; }, 4.0f);
    ASSERT_FALSE(run.scenes->SwitchPending())
        << "the door took the hero from the stone to " << run.scenes->SwitchTarget();
    EXPECT_FALSE(Opened()) << "the door stayed open after the fall";
    Until([] { return false; }, 10.0f, Hands::Right);
    ASSERT_TRUE(run.scenes->SwitchPending()) << "coming back into the door did not take the hero on";
    ASSERT_EQ(run.scenes->SwitchTarget(), "Throne Room");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    run.Frame();
    for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Lightning, BehaviourUnit::Earth, BehaviourUnit::Flare})
        EXPECT_TRUE(run.Holds(element)) << "the hall was reached without element " << element;
}

// A fully charged Earth lunge from short of the last stone, no key held after it, runs past the stone
// and the Flare rune into the door: it lights the stone and takes the rune on its way, so the hall is
// reached with all four.
TEST_F(LevelTwoLastStretch, ALungeIntoTheDoorTakesTheStoneAndTheRuneItPasses) {
    run.Store().GetComponent<BehaviourPlayer>(run.player).SetElement(BehaviourUnit::Earth);
    run.Store().GetComponent<HealthPool>(run.Store().EManager().GetIDByName("EnemyMelee1")).PoolCurr() = 0.0f;
    Place("Player", {1700.0f, -193.0f});
    // Face the door, then charge in full and let go.
    for (int i = 0; i < 60; ++i)
        run.Frame(i < 5 ? Hands::Right : Hands::None);
    for (int i = 0; i < 75; ++i)
        run.Frame(Hands::Attack);
    bool litBefore = false;
    Until(
        [&] {
            litBefore = litBefore || (!Opened() && checkpoints->CheckpointReached(2));
            return false;
        },
        8.0f);
    EXPECT_TRUE(litBefore) << "the lunge passed the last stone unlit";
    ASSERT_TRUE(run.scenes->SwitchPending()) << "the lunge ended at x " << run.X() << ", short of the door";
    ASSERT_EQ(run.scenes->SwitchTarget(), "Throne Room");
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    run.Frame();
    EXPECT_TRUE(run.Holds(BehaviourUnit::Flare))
        << "the lunge passed the Flare rune and the hall was reached without it";
}

} // namespace

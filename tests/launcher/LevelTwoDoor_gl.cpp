// Level Two's exit door leads into the boss's hall, where only a hero with all four elements can win:
// walked, dashed and jumped into at full speed, in a window of the whole game on the shipped content,
// it either takes the hero with all four or stays shut and the wisp says which rune is missing.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "game/level/BehaviourExitDoor.h"
#include "game/player/BehaviourPlayer.h"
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

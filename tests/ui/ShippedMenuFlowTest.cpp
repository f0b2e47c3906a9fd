#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PausedLevel.h"
#include "core/EventList.h"
#include "game/QWCutsceneManager.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"

namespace {

using menutest::kEscape;
using menutest::PausedLevel;

// Runs the named button function, or switches to the package of that name (what an ending does).
void Take(PausedLevel& game, const std::string& step) {
    if (auto* function = ButtonFunction::GetFunc(step)) {
        Button button(0);
        function(nullptr, button);
    } else {
        game.level.scenes.SwitchScene(step, false, -1.0f);
    }
    game.Arrive();
}

// Every way from a paused level back to the title screen: the title's own menu is current there, so
// SETTINGS replaces the title's layers instead of showing the settings page over them.
TEST(ShippedMenuFlow, EveryWayBackToTheTitleOpensSettingsThere) {
    const std::vector<std::vector<std::string>> routes = {
        {"GoToMainMenu"},
        {"ToMainMenu"},
        {"GoToCredits", "Main Menu"},
        {"TakeOverCredits", "Main Menu"},
    };
    for (const auto& route : routes) {
        PausedLevel game;
        ASSERT_NE(game.pause, nullptr);
        game.PauseGame();
        ASSERT_TRUE(game.menus.PauseMenuActive());
        ASSERT_EQ(game.menus.CurrentMenu(), "Pause Menu");
        for (const std::string& step : route)
            Take(game, step);
        const std::string via = route.front();
        ASSERT_EQ(game.level.scenes.GetCurrent(), "Main Menu") << via;
        game.Step();
        EXPECT_EQ(game.menus.CurrentMenu(), "Settings Menu") << via;
        EXPECT_EQ(game.menus.CurrentNode(), "Main Menu") << via;
        EXPECT_FALSE(game.menus.PauseMenuActive()) << via;
        EXPECT_TRUE(game.level.scenes.PausedLayers().empty()) << via;
        EXPECT_FALSE(game.level.scenes.GamePaused()) << via;

        game.Settle();
        Take(game, "SwitchToSettingsMenu");
        EXPECT_EQ(game.Shown(), (std::vector<std::string>{"Menu Backdrop", "Settings Menu"})) << via;
    }
}

// The boss's DEFEATED screen pauses the game itself: the pause key leaves it alone, and a restart
// of the fight starts with nothing paused, so a later pause and resume brings back only the fight.
TEST(ShippedMenuFlow, PauseKeyLeavesTheDefeatScreenAlone) {
    PausedLevel game("Throne Room");
    ASSERT_NE(game.pause, nullptr);
    game.Settle();
    const std::vector<std::string> playing = game.Shown();
    // What the boss does when the player falls.
    EventList::PauseGameEvent().Invoke(1);
    game.level.scenes.activateScene("Continue Menu");
    const std::vector<std::string> pausedLayers = game.level.scenes.PausedLayers();
    ASSERT_EQ(game.Shown(), std::vector<std::string>{"Continue Menu"});

    for (int press = 0; press < 2; ++press) {
        game.Settle();
        game.Press(kEscape);
        EXPECT_EQ(game.Shown(), std::vector<std::string>{"Continue Menu"}) << press;
        EXPECT_FALSE(game.menus.PauseMenuActive()) << press;
        EXPECT_EQ(game.level.scenes.PausedLayers(), pausedLayers) << press;
    }

    Take(game, "RestartBossFight");
    ASSERT_EQ(game.level.scenes.GetCurrent(), "Throne Room");
    EXPECT_TRUE(game.level.scenes.PausedLayers().empty());
    EXPECT_EQ(game.Shown(), playing);
    game.PauseGame();
    EXPECT_EQ(game.Shown(), std::vector<std::string>{"Pause Menu"});
    game.Settle();
    game.Press(kEscape);
    EXPECT_EQ(game.Shown(), playing);
}

// A package switch forgets a pause the package left behind.
TEST(ShippedMenuFlow, PackageSwitchForgetsThePausedLayers) {
    PausedLevel game;
    ASSERT_NE(game.pause, nullptr);
    game.PauseGame();
    ASSERT_FALSE(game.level.scenes.PausedLayers().empty());
    Take(game, "Throne Room");
    EXPECT_TRUE(game.level.scenes.PausedLayers().empty());
    EXPECT_FALSE(game.level.scenes.GamePaused());
    EXPECT_FALSE(game.menus.PauseMenuActive());
}

// Leaving the boss fight from the continue menu ends the cut-scene as a restart of the game does.
TEST(ShippedMenuFlow, LeavingTheBossFightResetsTheCutscene) {
    for (const char* leave : {"RestartBossFight", "QuitBossFight"}) {
        QWCutsceneManager cutscenes; // outlives the layers, whose shutdown may reach it
        PausedLevel game("Throne Room");
        game.level.engine.Add(cutscenes);
        cutscenes.AddCutscene("BossPity");
        cutscenes.DeactivateCutscene();
        cutscenes.ActivateCutscene("BossPity");
        cutscenes.PausedDuringCutscene(true);
        ASSERT_TRUE(cutscenes.CutsceneHasPlayed());

        Button button(0);
        ButtonFunction::GetFunc(leave)(nullptr, button);
        EXPECT_EQ(cutscenes.CurrentCutsceneName(), "None") << leave;
        EXPECT_FALSE(cutscenes.CutsceneHasPlayed()) << leave;
        EXPECT_FALSE(cutscenes.PausedDuringCutscene()) << leave;
    }
}

} // namespace

// The hall after the boss, in a window of the whole game on the shipped content: the ending plays,
// the credits roll up the window, and the title screen comes back after them.
#include <gtest/gtest.h>

#include "GameWindow.h"
#include "scene/QWSceneManager.h"

namespace {

// The window of the Release program, whose height the credits' lines leave by.
constexpr int kWidth = 1920, kHeight = 1080;

// Started in the hall as the boss's defeat leaves the player there: the ending runs to the credits,
// every line of them is drawn in the window as it rises through it, and the title screen follows.
TEST(Ending, TheHallAfterTheBossRollsTheCreditsAndGoesBackToTheTitle) {
    qwtest::GameWindow game("TakeOverCredits", kWidth, kHeight, 0);
    ASSERT_TRUE(game.ready);
    auto* scenes = game.engine.Get<QWSceneManager>();
    for (int i = 0; i < 60 * 40 && (scenes->SwitchPending() || scenes->GetCurrent() == "TakeOverCredits"); ++i)
        game.Frame();
    ASSERT_EQ(scenes->GetCurrent(), "Credits") << "the ending did not lead to the credits";
    ASSERT_NO_FATAL_FAILURE(qwtest::ExpectCreditsDrawn(game));
    for (int i = 0; i < 60 * 10 && scenes->SwitchPending(); ++i)
        game.Frame();
    EXPECT_EQ(scenes->GetCurrent(), "Main Menu");
}

} // namespace

/*
 * Plays the pause menu of the shipped level through simulated cursor moves, mouse button presses
 * and the Escape key. One test follows the look and sound of each button through hover, hold and
 * release; the other clicks the buttons and follows the active layers. The checks build on each
 * other in order, because the pressed buttons, the posted sounds and the list of resumes carry
 * over from step to step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PausedLevel.h"
#include "core/EventList.h"
#include "support/ShippedLevel.h"
#include "ui/QWMenuManager.h"
#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Sprite.h"
#include "scene/SceneFixture.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"

namespace {

using menutest::kEscape;
using menutest::PausedLevel;

TEST(ShippedPauseMenu, HoverAndHoldShowOnTheWoodenButtons) {
    PausedLevel level;
    ASSERT_NE(level.pause, nullptr);
    level.PauseGame();
    ASSERT_EQ(level.Shown(), std::vector<std::string>{"Pause Menu"});
    for (const char* name : {"ResumeButton", "SettingsButton", "MainMenuButton"}) {
        ASSERT_NE(level.Named(name), 0u) << name;
        Button& button = level.pause->GetECS()->GetComponent<Button>(level.Named(name));
        Sprite& sprite = level.pause->GetECS()->GetComponent<Sprite>(level.Named(name));
        // Taken by value before the cursor arrives, so the hover and release checks compare
        // against the resting size.
        const vector2D scale = level.TransformOf(name).Scale();
        // The sound checks below expect a count of exactly 1 for this button, so the counts of the
        // button before must be gone.
        QWSound::ResetForTests();

        level.CursorOn(name);
        // Five frames of hovering must still give one raise sound and a single growth by 1.1, not
        // one per frame.
        for (int i = 0; i < 5; ++i)
            level.Step();
        EXPECT_EQ(level.TransformOf(name).Scale(),
                  vector2D(static_cast<float>(scale.x * 1.1), static_cast<float>(scale.y * 1.1)))
            << name;
        EXPECT_EQ(sprite.FrameIndex(), 1u) << name;
        EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_RAISE", 1), 1u) << name;

        // Button 0 stays in the set, and so held, until it is erased below.
        level.Step([&] { level.backend.buttons.insert(0); });
        EXPECT_EQ(level.TransformOf(name).Scale(), scale) << name;
        EXPECT_EQ(sprite.FrameIndex(), 2u) << name;
        EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_LOWER", 1), 1u) << name;
        EXPECT_EQ(button.ButtonState("Hold"), Button::Active) << name;

        // The cursor leaves before the release, so the button is not clicked and the menu stays
        // open for the next name.
        level.CursorAt(vector2D(5000.0f, 0.0f));
        level.Step([&] { level.backend.buttons.erase(0); });
        level.Step();
        level.Step();
        EXPECT_EQ(level.TransformOf(name).Scale(), scale) << name;
        EXPECT_EQ(sprite.FrameIndex(), 0u) << name;
    }
}

// "Resume" brings the game back; "Settings" shows the settings page over the backdrop, which the
// pause key closes; "Main Menu" leaves for the main menu package.
TEST(ShippedPauseMenu, ButtonsResumeOpenSettingsAndLeave) {
    PausedLevel level;
    ASSERT_NE(level.pause, nullptr);
    const std::vector<std::string> playing = level.Shown();

    level.PauseGame();
    level.Settle();
    level.Click("ResumeButton");
    EXPECT_EQ(level.Shown(), playing);
    EXPECT_FALSE(level.menus.PauseMenuActive());
    EXPECT_EQ(level.resumes, std::vector<int>{1});
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_FORWARD", 1), 1u);

    level.PauseGame();
    level.Settle();
    level.Click("SettingsButton");
    EXPECT_EQ(level.Shown(), (std::vector<std::string>{"Menu Backdrop", "Settings Menu"}));
    level.Settle();
    level.Press(kEscape);
    EXPECT_EQ(level.Shown(), playing);
    // Closing the settings page with the pause key counts as a resume as well, hence the second
    // entry.
    EXPECT_EQ(level.resumes.size(), 2u);

    level.PauseGame();
    level.Settle();
    level.Click("MainMenuButton");
    // The switch is only pending here, so the target is checked rather than the layers.
    EXPECT_TRUE(level.level.scenes.SwitchPending());
    EXPECT_EQ(level.level.scenes.SwitchTarget(), "Main Menu");
    EXPECT_FALSE(level.menus.PauseMenuActive());
    EXPECT_EQ(level.menus.CurrentMenu(), "Settings Menu");
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_BACK", 1), 1u);
}

} // namespace

// The menus as the launcher puts them together, in a window, worked by the mouse through the window's
// events: a button takes only a press that began while its menu was up, and takes it where the
// pointer stands.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "GameWindow.h"
#include "Playthrough.h"
#include "audio/RecordingSoundOutput.h"
#include "core/InputBackend.h"
#include "game/pools/HealthPool.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "ui/QWMenuManager.h"

// From GLFW's native access; its header drags in Xlib, whose Time type clashes with the engine clock.
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace {

using playthrough::kHeight;
using playthrough::kScale;
using playthrough::kWidth;
using Menus = playthrough::Playthrough;

// The pointer on the named button of a layer, where the window shows it.
void PointAt(Menus& run, const char* layer, const char* button) {
    Scene* menu = run.scenes->GetScene(layer);
    ASSERT_NE(menu, nullptr) << layer;
    const unsigned id = menu->GetECS()->EManager().GetIDByName(button);
    ASSERT_NE(id, 0u) << button;
    const vector2D at = menu->GetECS()->GetComponent<Transform>(id).Translation();
    run.input.cursorX = kWidth / 2.0 + at.x * kScale;
    run.input.cursorY = kHeight / 2.0 - at.y * kScale;
}

// The hero falls to the boss with the attack button held; the DEFEATED menu comes up under the held
// button, the pointer rests on TRY AGAIN and the button is let go there: nothing happens. A click
// made there afterwards, pressed in the frame the pointer comes back onto the button, restarts the
// fight.
TEST(MenuPointer, AnAttackHeldAsTheDefeatedMenuComesUpDoesNotPressTryAgain) {
    RecordingSoundOutput speakers;
    Menus run("Throne Room", speakers);
    ASSERT_TRUE(run.game->ready);
    ASSERT_NO_FATAL_FAILURE(run.Arrive("Throne Room"));
    run.Frame(Menus::Attack);
    run.Store().GetComponent<HealthPool>(run.player).PoolCurr() = 0.0f;
    ASSERT_NO_FATAL_FAILURE(PointAt(run, "Continue Menu", "TryAgainButton"));
    for (int i = 0; i < 60 * 40 && !run.Shown("Continue Menu"); ++i)
        run.Frame(Menus::Attack);
    ASSERT_TRUE(run.Shown("Continue Menu")) << "no DEFEATED menu after the fall";
    auto* menus = run.game->engine.Get<QWMenuManager>();
    for (int i = 0; i < 100 && !menus->MenuSwitchCooldownFinished(); ++i)
        run.Frame(Menus::Attack);
    for (int i = 0; i < 10; ++i)
        run.Frame(Menus::Attack);
    for (int i = 0; i < 30; ++i)
        run.Frame();
    EXPECT_FALSE(run.scenes->SwitchPending()) << "the held attack pressed TRY AGAIN";
    ASSERT_TRUE(run.Shown("Continue Menu"));

    // Off the button, then back onto it with the press in the same frame.
    run.input.cursorX = 2.0;
    run.input.cursorY = 2.0;
    run.Frame();
    ASSERT_NO_FATAL_FAILURE(PointAt(run, "Continue Menu", "TryAgainButton"));
    run.Frame(Menus::Attack);
    run.Frame();
    ASSERT_TRUE(run.scenes->SwitchPending()) << "a click on TRY AGAIN did not restart the fight";
    EXPECT_EQ(run.scenes->SwitchTarget(), "Throne Room");
}

// The title screen with the window's own input, its events brought by the window system: the pointer
// onto SETTINGS, a click there and the pointer on to PLAY, all sent while no frame runs, as a quick
// hand does at a low frame rate. The click is taken where it was made: the settings page comes up and
// the game does not start, though the frame that shows the release finds the pointer on PLAY.
TEST(MenuPointer, AClickIsTakenWhereItWasMadeThoughThePointerMovesOnBeforeTheNextFrame) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    RecordingSoundOutput speakers;
    qwtest::ScriptedDevices devices(*InputBackend::slot.Get(), speakers);
    qwtest::GameWindow game("Main Menu", kWidth, kHeight, 60);
    ASSERT_TRUE(game.ready);
    auto* scenes = game.engine.Get<QWSceneManager>();
    GLFWwindow* window = game.engine.Get<QWSys>()->Window();
    ASSERT_NE(window, nullptr);
    const std::string id = std::to_string(glfwGetX11Window(window));
    auto at = [&](const char* button) {
        Scene* menu = scenes->GetScene("Main Menu");
        const unsigned entity = menu != nullptr ? menu->GetECS()->EManager().GetIDByName(button) : 0;
        EXPECT_NE(entity, 0u) << button;
        const vector2D place = entity != 0 ? menu->GetECS()->GetComponent<Transform>(entity).Translation() : vector2D();
        return " mousemove --window " + id + " " + std::to_string(static_cast<int>(kWidth / 2.0 + place.x * kScale)) +
               " " + std::to_string(static_cast<int>(kHeight / 2.0 - place.y * kScale));
    };
    auto xdotool = [](const std::string& args) {
        return std::system(("xdotool" + args + " >/dev/null 2>&1").c_str()) == 0;
    };
    ASSERT_TRUE(xdotool(" mousemove --window " + id + " 2 2"));
    for (int i = 0; i < 10; ++i)
        game.Frame();
    ASSERT_TRUE(scenes->GetScene("Main Menu")->mActive);

    // Raised first: the test programs share one display, and a window of another test lying over this
    // one would take the pointer's moves.
    ASSERT_TRUE(
        xdotool(" windowraise " + id + at("SettingsButton") + " click --window " + id + " 1" + at("PlayButton")));
    // The server has them all before the next frame polls.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 5; ++i)
        game.Frame();
    Scene* settings = scenes->GetScene("Settings Menu");
    EXPECT_FALSE(scenes->SwitchPending()) << "the click made on SETTINGS pressed PLAY";
    EXPECT_TRUE(settings != nullptr && settings->mActive) << "the click made on SETTINGS did not open the settings";
}

// A click as a quick hand makes it just after a menu came up: the pointer off the menu for a frame,
// then onto the button, pressed the next frame and let go the frame after. At a low frame rate a
// tenth of a second is one or two frames, so the press comes well within the frames a switch holds
// the menus for. `expected` is the layer shown after it; null when the click resumes the game.
struct QuickClick {
    const char* layer;
    const char* button;
    const char* expected;
};

struct QuickRoute {
    const char* name;
    const char* package;
    bool pauseFirst;
    std::vector<QuickClick> clicks;
};

void PrintTo(const QuickRoute& route, std::ostream* out) { *out << route.name; }

class QuickClicks : public testing::TestWithParam<QuickRoute> {};

constexpr int kEscape = 256;

TEST_P(QuickClicks, PressTheButtonUnderThePointer) {
    const QuickRoute& route = GetParam();
    RecordingSoundOutput speakers;
    Menus run(route.package, speakers, 60);
    ASSERT_TRUE(run.game->ready);
    ASSERT_EQ(run.FinishSwitch(), route.package);
    if (route.pauseFirst) {
        run.input.nextKeys.insert(kEscape);
        run.Frame();
        run.input.nextKeys.erase(kEscape);
        ASSERT_TRUE(run.Shown("Pause Menu")) << "Escape opened no pause menu";
    }
    for (const QuickClick& click : route.clicks) {
        ASSERT_TRUE(run.Shown(click.layer)) << click.layer << " is not shown before its click";
        run.input.cursorX = 2.0;
        run.input.cursorY = 2.0;
        run.Frame();
        ASSERT_NO_FATAL_FAILURE(PointAt(run, click.layer, click.button));
        run.Frame(Menus::Attack);
        run.Frame();
        run.Frame();
        if (click.expected != nullptr) {
            EXPECT_TRUE(run.Shown(click.expected) && !run.Shown(click.layer))
                << click.button << " on " << click.layer
                << " clicked two frames after the menu came up: " << click.expected << " is not shown in its place";
        } else {
            EXPECT_FALSE(run.Shown(click.layer) || run.scenes->GamePaused())
                << click.button << " on " << click.layer << " clicked two frames after the menu came up: "
                << "the game is still paused";
        }
        if (testing::Test::HasFailure())
            return;
    }
    // One click is one switch: with the pointer left where the last click was, nothing more happens.
    const QuickClick& last = route.clicks.back();
    for (int i = 0; i < 30; ++i)
        run.Frame();
    if (last.expected != nullptr)
        EXPECT_TRUE(run.Shown(last.expected)) << "the last click went on to switch again";
    else
        EXPECT_FALSE(run.Shown(last.layer));
}

INSTANTIATE_TEST_SUITE_P(MenuPointer, QuickClicks,
                         testing::Values(QuickRoute{"PauseMenu",
                                                    "Level One",
                                                    true,
                                                    {{"Pause Menu", "SettingsButton", "Settings Menu"},
                                                     {"Settings Menu", "BackButton", "Pause Menu"},
                                                     {"Pause Menu", "ResumeButton", nullptr}}},
                                         QuickRoute{"TitleScreen",
                                                    "Main Menu",
                                                    false,
                                                    {{"Main Menu", "SettingsButton", "Settings Menu"},
                                                     {"Settings Menu", "BackButton", "Main Menu"},
                                                     {"Main Menu", "SettingsButton", "Settings Menu"}}}),
                         [](const testing::TestParamInfo<QuickRoute>& info) { return std::string(info.param.name); });

} // namespace

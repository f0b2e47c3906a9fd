#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FullHdWindow.h"

#include "../../core/ScriptedInputBackend.h"
#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/QWOptions.h"
#include "ecs/Transform.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "ui/Button.h"
#include "ui/ButtonFunction.h"
#include "ui/QWMenuManager.h"
#include "ui/TextManager.h"

using namespace scenetest;

namespace {

constexpr int kSpace = 32;

// The game as it starts, headless in the shipped Data folder: the scene manager opens the first
// package of the list, the menu manager reads the shipped menus, and a scripted mouse moves the
// menus' own cursor entities. A frame runs the input snapshot, the camera module, the menu manager
// and the scene manager, 1/60 s each.
class TitleScreen : public qwtest::InputFixtureBase, public ::testing::Test {
protected:
    void SetUp() override {
        backend.width = 1920;
        backend.height = 1080;
        WindowPort::slot.Install(&window);
        Texture::SetTaskRunner([](std::function<void()>) {});
        ButtonFunction::Init();
        QWSound::ResetForTests();
        testing::internal::CaptureStdout();
        cameras.Init();
        scenes.Init();
        factory.Init();
        menus.Init();
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        // What the frames printed; shown with the failures, which land in it as well.
        const std::string printed = TakeOutput();
        testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::cout << printed;
        menus.Shutdown();
        scenes.Shutdown();
        scenes.Unload();
        cameras.Shutdown();
        sources.Shutdown();
    }

    // What was printed since the last call.
    std::string TakeOutput() {
        const std::string printed = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return printed;
    }
    void Step(const std::function<void()>& poll = {}) {
        Frame(poll);
        cameras.Update();
        menus.Update();
        scenes.Update();
    }
    // Frames until the package switch has finished (at most ten seconds).
    void FinishSwitch() {
        for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
            Step();
    }
    // Frames until a menu move is allowed again.
    void Settle() {
        for (int i = 0; i < 100 && !menus.MenuSwitchCooldownFinished(); ++i)
            Step();
    }
    // From the splash card to the title screen: the card is skipped with Space once it may be.
    void ReachTitleScreen() {
        for (; splashFrames < 180 && !scenes.SwitchPending(); ++splashFrames)
            Step();
        for (int i = 0; i < 2 && !scenes.SwitchPending(); ++i, ++splashFrames)
            Step([&] {
                if (i == 0)
                    backend.keys.insert(kSpace);
                else
                    backend.keys.erase(kSpace);
            });
        FinishSwitch();
    }

    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (Scene* layer : scenes.GetSceneList())
            if (layer->mActive)
                names.push_back(layer->GetName());
        return names;
    }
    Scene& Layer(const std::string& name) {
        Scene* layer = scenes.GetScene(name);
        EXPECT_NE(layer, nullptr) << name;
        return *layer;
    }
    template <class T>
    T& Of(const std::string& layer, const std::string& entity) {
        Scene& scene = Layer(layer);
        return scene.GetECS()->GetComponent<T>(Named(scene, entity));
    }
    // The mouse over an entity of a layer (window pixels; y down from the top).
    void MouseOn(const std::string& layer, const std::string& entity) {
        const vector2D at = Of<Transform>(layer, entity).Translation();
        backend.cursorX = 960.0 + at.x;
        backend.cursorY = 540.0 - at.y;
    }
    // The mouse moves over the entity, rests a frame, and the left button goes down and up.
    void Click(const std::string& layer, const std::string& entity) {
        MouseOn(layer, entity);
        Step();
        Step([&] { backend.buttons.insert(0); });
        Step([&] { backend.buttons.erase(0); });
    }

    screentest::FullHdWindow window;
    SceneWorld world;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    QWSpriteSourceManager& sources = world.engine.Add<QWSpriteSourceManager>();
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    QWMenuManager& menus = world.engine.Add<QWMenuManager>();
    QWOptions& options = world.engine.Add<QWOptions>();
    int splashFrames = 0;
};

TEST_F(TitleScreen, TheSplashIsSkippedIntoTheTitleScreenWithItsButtonsAndMusic) {
    ASSERT_EQ(scenes.GetCurrent(), "Splash");
    ReachTitleScreen();
    ASSERT_EQ(scenes.GetCurrent(), "Main Menu");
    // Skipped by the key after three seconds, before the card's own four and a half.
    EXPECT_EQ(splashFrames, 181);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
    EXPECT_EQ(menus.CurrentMenu(), "Settings Menu");
    EXPECT_EQ(menus.CurrentNode(), "Main Menu");

    Scene& title = Layer("Main Menu");
    EXPECT_EQ(title.GetECS()->EManager().EntityList().begin()->second, "Cursor");
    EXPECT_EQ(Of<Sprite>("Main Menu", "MainMenuTitle").Text(), "RUNEFLARE");
    const struct {
        const char* button;
        const char* label;
        const char* release;
    } kButtons[] = {
        {"PlayButton", "PLAY", "PlayWoodSFXConfirm, StartGame"},
        {"SettingsButton", "SETTINGS", "PlayWoodSFXConfirm, SwitchToSettingsMenu"},
        {"CreditsButton", "CREDITS", "PlayWoodSFXConfirm, GoToCredits"},
        {"QuitButton", "QUIT", "PlayWoodSFXBack, StopGame"},
    };
    for (const auto& b : kButtons) {
        SCOPED_TRACE(b.button);
        ASSERT_NE(Named(title, b.button), 0u);
        EXPECT_EQ(Of<Button>("Main Menu", b.button).GetOnReleaseFuncNames(), b.release);
        const std::string label = std::string(b.button).replace(std::string(b.button).find("Button"), 6, "Label");
        EXPECT_EQ(Of<Sprite>("Main Menu", label).Text(), b.label);
    }
    // The title music plays, once, on the music entity's own sound object.
    for (int i = 0; i < 3; ++i)
        Step();
    const unsigned music = Named(title, "MainMenuMusic");
    ASSERT_NE(music, 0u);
    EXPECT_EQ(QWSound::CountPosted("PLAY_MENU_MUSIC", title.GetECS()->GetComponent<Audio>(music).GO_ID()), 1u);

    // The backdrop drifts after the mouse.
    const vector2D sky = Of<Transform>("Main Menu Backdrop", "MenuBackdropSky").Translation();
    backend.cursorX = 1900.0;
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_GT(Of<Transform>("Main Menu Backdrop", "MenuBackdropSky").Translation().x, sky.x + 10.0f);

    // Hovering a button grows it and lights its plank.
    MouseOn("Main Menu", "PlayButton");
    const vector2D scale = Of<Transform>("Main Menu", "PlayButton").Scale();
    Step();
    EXPECT_FLOAT_EQ(Of<Transform>("Main Menu", "PlayButton").Scale().x, scale.x * 1.1f);
    EXPECT_EQ(Of<Sprite>("Main Menu", "PlayButton").FrameIndex(), 1u);
}

TEST_F(TitleScreen, PlayStartsTheFirstLevel) {
    ReachTitleScreen();
    Click("Main Menu", "PlayButton");
    EXPECT_TRUE(scenes.SwitchPending());
    EXPECT_EQ(scenes.SwitchTarget(), "Level One");
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_FORWARD", 1), 1u);
}

// Settings, each page and back, all by clicks on the pages' own buttons; the pages show the current
// settings and follow the changes the buttons make.
TEST_F(TitleScreen, TheSettingsPagesOpenShowTheSettingsAndLeadBack) {
    options.volumeSFX = 62.7f;
    options.volumeMusic = 40.0f;
    ReachTitleScreen();
    TakeOutput();
    Settle();
    Click("Main Menu", "SettingsButton");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Settings Menu"}));

    Settle();
    Click("Settings Menu", "AudioButton");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Audio Menu"}));
    EXPECT_EQ(Of<Sprite>("Audio Menu", "SFXVolumeValue").Text(), "62");
    EXPECT_EQ(Of<Sprite>("Audio Menu", "MusicVolumeValue").Text(), "40");
    EXPECT_EQ(Of<TextManager>("Audio Menu", "RightArrowButton").Text(), "Input");
    EXPECT_EQ(Of<TextManager>("Audio Menu", "LeftArrowButton").Text(), "Graphics");
    Click("Audio Menu", "SFXVolumeUpButton");
    EXPECT_FLOAT_EQ(options.volumeSFX, 72.7f);
    Step();
    EXPECT_EQ(Of<Sprite>("Audio Menu", "SFXVolumeValue").Text(), "72");

    // Round the pages by their arrows: right of the audio page lies the input page.
    Settle();
    Click("Audio Menu", "RightArrowButton");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Input Menu"}));
    Step();
    EXPECT_EQ(Of<TextManager>("Input Menu", "ControllerStatus").Text(), "No Gamepad Detected");
    EXPECT_EQ(Of<TextManager>("Input Menu", "RightArrowButton").Text(), "Graphics");
    Settle();
    Click("Input Menu", "RightArrowButton");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Graphics Menu"}));
    options.screenShake = false;
    Step();
    EXPECT_EQ(Of<Sprite>("Graphics Menu", "ScreenShakeToggle").FrameIndex(), 0u);
    Click("Graphics Menu", "ScreenShakeToggle");
    EXPECT_TRUE(options.screenShake);
    Step();
    EXPECT_EQ(Of<Sprite>("Graphics Menu", "ScreenShakeToggle").FrameIndex(), 1u);

    // Without a gamepad the controls button shows the keyboard page.
    Settle();
    Click("Graphics Menu", "LeftArrowButton");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Input Menu"}));
    Settle();
    Click("Input Menu", "ControlsButton");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"Menu Backdrop", "Keyboard Menu"}));

    for (const char* page : {"Keyboard Menu", "Input Menu", "Settings Menu"}) {
        SCOPED_TRACE(page);
        Settle();
        Click(page, "BackButton");
    }
    const std::string output = TakeOutput();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
    // Every page a button asked for was there.
    EXPECT_EQ(output.find("Tried to"), std::string::npos) << output;
}

// The credits button rolls the credits, which end by going back to the title screen.
TEST_F(TitleScreen, CreditsRollFromTheTitleScreenAndComeBackToIt) {
    ReachTitleScreen();
    Click("Main Menu", "CreditsButton");
    ASSERT_TRUE(scenes.SwitchPending());
    FinishSwitch();
    ASSERT_EQ(scenes.GetCurrent(), "Credits");
    ASSERT_NE(cameras.GetCamera("other"), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Credits Roll"});
    ECS& roll = *Layer("Credits Roll").GetECS();
    const size_t lines = roll.EManager().EntityList().size();
    ASSERT_GT(lines, 5u);

    int frames = 0;
    size_t fewest = lines;
    for (; frames < 60 * 60 && scenes.GetCurrent() == "Credits" && !scenes.SwitchPending(); ++frames) {
        Step();
        fewest = std::min(fewest, roll.EManager().EntityList().size());
    }
    // The lines leave one by one until the last one ends the roll.
    EXPECT_EQ(fewest, 1u);
    EXPECT_GT(frames, 10 * 60);
    FinishSwitch();
    EXPECT_EQ(scenes.GetCurrent(), "Main Menu");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Main Menu Backdrop", "Main Menu"}));
}

} // namespace

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ButtonWorld.h"
#include "core/EventList.h"
#include "core/QWControlsManager.h"
#include "core/QWOptions.h"
#include "graphics/Animation.h"
#include "graphics/Sprite.h"
#include "ui/ButtonFunctionList.h"
#include "ui/TextManager.h"
#include "world/Collider.h"
#include "support/LogCapture.h"

namespace {

using buttontest::ButtonWorld;

class ButtonFunctionTest : public ButtonWorld, public ::testing::Test {
protected:
    // Runs the registered function of that name for the button, as the button's event would.
    void Run(const std::string& name, const std::string& button) {
        ButtonFunction::Func fn = ButtonFunction::GetFunc(name);
        ASSERT_NE(fn, nullptr) << name;
        fn(&ecs->GetComponent<Collider>(Named("Cursor")), ButtonOf(button));
    }
    // The mouse button goes down on the frame before and up on this one: a release.
    void Click() {
        Frame([&] { backend.buttons.insert(0); });
        Frame([&] { backend.buttons.erase(0); });
    }
    // Frames until the menu switch cooldown has run out.
    void Settle() {
        for (int i = 0; i < 1000 && !menus.MenuSwitchCooldownFinished(); ++i)
            Frame();
    }
};

TEST(ButtonFunctions, RegisteredInOrder) {
    ButtonFunction::Instance();
    ButtonFunction::Init();
    ButtonFunction::Init(); // a second start registers nothing twice
    const std::vector<std::string> expected = {"TestGrow",
                                               "TestShrink",
                                               "RestartGame",
                                               "StartGame",
                                               "StopGame",
                                               "PauseGame",
                                               "ResumeGame",
                                               "Grow",
                                               "GrowText",
                                               "Shrink",
                                               "ShrinkText",
                                               "TintGrey",
                                               "ExtendRight",
                                               "SwitchToAudioMenu",
                                               "SwitchToGraphicsMenu",
                                               "SwitchToSettingsMenu",
                                               "SwitchToInputMenu",
                                               "SwitchToCODAQuitMenu",
                                               "SwitchToCODAQuitMenu2",
                                               "SwitchToPauseMenu",
                                               "SwitchToControls",
                                               "SwitchToDefaultNext",
                                               "Switch_HowToPlayAmmoTypes",
                                               "Switch_HowToPlayCombat",
                                               "Switch_HowToPlayReload",
                                               "Switch_HowToPlayMovement",
                                               "SwitchToSettingsRight",
                                               "SwitchToSettingsLeft",
                                               "ToMainMenu",
                                               "RestartBossFight",
                                               "QuitBossFight",
                                               "GoBackInMenu",
                                               "ToHoverFrame",
                                               "ToDownFrame",
                                               "ChainsToHoverFrame",
                                               "PlayChainSFXDown",
                                               "PlayChainSFXConfirm",
                                               "PlayChainSFXBack",
                                               "PlayStoneSFXConfirm",
                                               "PlayStoneSFXBack",
                                               "PlayWoodSFXHover",
                                               "PlayWoodSFXDown",
                                               "PlayWoodSFXConfirm",
                                               "PlayWoodSFXBack",
                                               "GoToMainMenu",
                                               "GoToCredits",
                                               "SetFullscreen",
                                               "SetResolution720",
                                               "SetResolution1080",
                                               "SetResolution4k",
                                               "LightingOn",
                                               "LightingOff",
                                               "ShakeOn",
                                               "ShakeOff",
                                               "MusicVolumeUp",
                                               "SFXVolumeUp",
                                               "AmbienceVolumeUp",
                                               "MusicVolumeDown",
                                               "SFXVolumeDown",
                                               "AmbienceVolumeDown",
                                               "LockController",
                                               "ToggleScreenShake",
                                               "ToggleLighting"};
    ASSERT_EQ(expected.size(), 63u);
    EXPECT_EQ(ButtonFunction::GetFuncNames(), expected);
    // Every name finds a function, and no two names share one.
    std::vector<ButtonFunction::Func> seen;
    for (const std::string& name : expected) {
        ButtonFunction::Func fn = ButtonFunction::GetFunc(name);
        ASSERT_NE(fn, nullptr) << name;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), fn), 0) << name;
        seen.push_back(fn);
    }
}

TEST(ButtonFunctions, LookupIsCaseSensitive) {
    ButtonFunction::Init();
    EXPECT_EQ(ButtonFunction::GetFunc("grow"), nullptr);
    EXPECT_EQ(ButtonFunction::GetFunc("GROW"), nullptr);
    EXPECT_EQ(ButtonFunction::GetFunc("Grow "), nullptr);
    EXPECT_EQ(ButtonFunction::GetFunc("Grow"), &buttonfn::Grow);
    EXPECT_EQ(ButtonFunction::GetFunc(ButtonFunction::GetFuncNames()[7]), &buttonfn::Grow);
}

// Under the cursor for ten frames with no mouse button down, the button is drawn 1.1 times larger
// in each of them and is back at its own scale in the first frame after.
TEST_F(ButtonFunctionTest, GrowTenFramesThenBackToScale) {
    Load(ButtonEntry("Play", R"("OnHover": "Grow")"));
    const vector2D own = ScaleOf("Play");
    const vector2D grown(static_cast<float>(own.x * 1.1), static_cast<float>(own.y * 1.1));
    CursorAt(0.0f);
    for (int frame = 1; frame <= 10; ++frame) {
        Frame();
        EXPECT_EQ(ScaleOf("Play"), grown) << "frame " << frame;
    }
    CursorAway();
    Frame();
    EXPECT_EQ(ScaleOf("Play"), own);
}

// A button with a text: `Grow` and `Shrink` scale the text with the button in each of ten frames
// under the cursor (never compounding), and both are back at their own scale in the first frame
// after.
TEST(ButtonFunctions, GrowAndShrinkScaleTheButtonsTextForAFrame) {
    struct Case {
        const char* function;
        double factor;
    };
    for (const Case& c : {Case{"Grow", 1.1}, Case{"Shrink", 0.9090909090909091}}) {
        SCOPED_TRACE(c.function);
        ButtonWorld world;
        world.Load(std::string(R"({"name": "Play", "components": [
            {"type": "Transform", "ScaleX": 200, "ScaleY": 80}, {"type": "Sprite"},
            {"type": "TextManager", "Scale": [12, 9], "Text": "Play"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 200, "Height": 80, "Active": true},
            {"type": "Button", "OnHover": ")") +
                   c.function + R"("}]})");
        const unsigned id = world.Named("Play");
        const TextManager& text = world.ecs->GetComponent<TextManager>(id);
        const glm::vec2 own(12.0f, 9.0f);
        const glm::vec2 scaled(static_cast<float>(12.0 * c.factor), static_cast<float>(9.0 * c.factor));
        world.CursorAt(0.0f);
        for (int frame = 1; frame <= 10; ++frame) {
            world.Frame();
            EXPECT_EQ(text.Scale(), scaled) << "frame " << frame;
            EXPECT_EQ(world.ScaleOf("Play"),
                      vector2D(static_cast<float>(200 * c.factor), static_cast<float>(80 * c.factor)))
                << "frame " << frame;
        }
        world.CursorAway();
        world.Frame();
        EXPECT_EQ(text.Scale(), own);
        EXPECT_EQ(world.ScaleOf("Play"), vector2D(200.0f, 80.0f));
    }
}

// The one-frame changes on the button itself, each seen in the frame of the event and gone in the
// next.
TEST(ButtonFunctions, OneFrameChangesComeAndGo) {
    struct Case {
        const char* function;
        float scaleX, scaleY, x;
        glm::vec4 tint;
        unsigned frame;
    };
    const glm::vec4 plain(1.0f, 1.0f, 1.0f, 0.0f);
    const Case cases[] = {
        {"Shrink", static_cast<float>(200 * 0.9090909090909091), static_cast<float>(80 * 0.9090909090909091), 0.0f,
         plain, 0},
        {"GrowText", 210.0f, 90.0f, 0.0f, plain, 0},
        {"ShrinkText", 195.0f, 75.0f, 0.0f, plain, 0},
        {"ExtendRight", 300.0f, 80.0f, 50.0f, plain, 0},
        {"TintGrey", 200.0f, 80.0f, 0.0f, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), 0},
        {"ToHoverFrame", 200.0f, 80.0f, 0.0f, plain, 1},
    };
    for (const Case& c : cases) {
        ButtonWorld world;
        world.Load(ButtonWorld::ButtonEntry("B", std::string(R"("OnHover": ")") + c.function + "\""));
        Transform& transform = world.ecs->GetComponent<Transform>(world.Named("B"));
        Sprite& sprite = world.ecs->GetComponent<Sprite>(world.Named("B"));
        world.CursorAt(0.0f);
        world.Frame();
        EXPECT_FLOAT_EQ(transform.Scale().x, c.scaleX) << c.function;
        EXPECT_FLOAT_EQ(transform.Scale().y, c.scaleY) << c.function;
        EXPECT_FLOAT_EQ(transform.Translation().x, c.x) << c.function;
        EXPECT_EQ(sprite.GetTint(), c.tint) << c.function;
        EXPECT_EQ(sprite.FrameIndex(), c.frame) << c.function;
        world.CursorAway();
        world.Frame();
        EXPECT_EQ(transform.Scale(), vector2D(200.0f, 80.0f)) << c.function;
        EXPECT_EQ(transform.Translation().x, 0.0f) << c.function;
        EXPECT_EQ(sprite.GetTint(), plain) << c.function;
        EXPECT_EQ(sprite.FrameIndex(), 0u) << c.function;
    }
}

// The lasting changes: the animation runs while the cursor stays and stops, back on frame 0, in the
// second update after it has left. The chains also swing with their sound, started once and stopped
// on leaving (the active sound's stop and the explicit stop on the entity's own sound object).
TEST(ButtonFunctions, AnimationRunsUntilTheCursorHasLeft) {
    struct Case {
        const char* function;
        size_t swings, stops;
    };
    for (const Case& c : {Case{"ToHoverFrame", 0, 0}, Case{"ChainsToHoverFrame", 1, 2}}) {
        ButtonWorld world;
        world.Load(std::string(R"({"name": "Chain", "components": [
            {"type": "Transform", "ScaleX": 100, "ScaleY": 300}, {"type": "Sprite", "Cols": 4},
            {"type": "Animation"}, {"type": "Audio"},
            {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 100, "Height": 300, "Active": true},
            {"type": "Button", "OnHover": ")") +
                   c.function + "\"}]}");
        Animation& animation = world.ecs->GetComponent<Animation>(world.Named("Chain"));
        Sprite& sprite = world.ecs->GetComponent<Sprite>(world.Named("Chain"));
        animation.Play(4, 0.05f, true, 0, false, false);
        animation.Pause();
        world.CursorAt(0.0f);
        for (int i = 0; i < 20; ++i)
            world.Frame();
        EXPECT_TRUE(animation.IsRunning()) << c.function;
        EXPECT_EQ(QWSound::CountPosted("PLAY_HOVER_CHAIN_SWING"), c.swings) << c.function;
        world.CursorAway();
        world.Frame();
        EXPECT_TRUE(animation.IsRunning()) << c.function;
        EXPECT_EQ(QWSound::CountPosted("STOP_HOVER_CHAIN_SWING"), 0u) << c.function;
        world.Frame();
        EXPECT_FALSE(animation.IsRunning()) << c.function;
        EXPECT_EQ(sprite.FrameIndex(), 0u) << c.function;
        EXPECT_EQ(QWSound::CountPosted("STOP_HOVER_CHAIN_SWING"), c.stops) << c.function;
        EXPECT_EQ(QWSound::CountPosted("PLAY_HOVER_CHAIN_SWING"), c.swings) << c.function;
    }
}

// A function whose component the entity lacks does nothing.
TEST_F(ButtonFunctionTest, MissingComponentsDoNothing) {
    Load(R"({"name": "Bare", "components": [
        {"type": "Collider", "cType": 2, "cRidgidBody": 0, "Width": 50, "Height": 50, "Active": true},
        {"type": "Button", "OnHover": "Grow TintGrey ToHoverFrame ToDownFrame ChainsToHoverFrame ExtendRight"}]})");
    qwtest::LogCapture logCapture;
    CursorAt(0.0f);
    Frame();
    Frame([&] { backend.buttons.insert(0); });
    EXPECT_EQ(logCapture.Take(), "");
    EXPECT_EQ(ButtonOf("Bare").PendingModUndos(), 0u);
    EXPECT_EQ(ButtonOf("Bare").PendingDelayedModUndos(), 0u);
}

// The settings arrows: from "Audio Menu" right leads to "Input Menu"; from a node outside the arrow
// table the manager is asked for "Where Are We? Menu" and says it has no such node.
TEST_F(ButtonFunctionTest, SwitchToSettingsRight) {
    Load(ButtonEntry("Arrow", R"("OnRelease": "SwitchToSettingsRight")"));
    world.dir.Write("Data/Menus/Settings Menu.json", R"({"NodeName": "Settings Menu", "NextNodes": [
        {"NodeName": "Audio Menu"}, {"NodeName": "Graphics Menu"}, {"NodeName": "Input Menu"}]})");
    EXPECT_EQ(StartMenus(), "");

    menus.GoToNode("Audio Menu");
    Settle();
    ASSERT_EQ(menus.CurrentNode(), "Audio Menu");
    CursorAt(0.0f);
    Click();
    EXPECT_EQ(menus.CurrentNode(), "Input Menu");

    Settle();
    menus.GoToNode("Settings Menu");
    Settle();
    qwtest::LogCapture logCapture;
    Click();
    EXPECT_EQ(logCapture.Take(),
              "Tried to navigate to node Where Are We? Menu in menu Settings Menu but node was not found\n");
    EXPECT_EQ(menus.CurrentNode(), "Settings Menu");
}

TEST_F(ButtonFunctionTest, VolumesStayWithinZeroToHundred) {
    Load(ButtonEntry("B", ""));
    QWOptions& options = world.engine.Add<QWOptions>();
    struct Case {
        const char* function;
        float QWOptions::*volume;
        float before, after;
    };
    const Case cases[] = {
        {"MusicVolumeUp", &QWOptions::volumeMusic, 95.0f, 100.0f},
        {"SFXVolumeDown", &QWOptions::volumeSFX, 5.0f, 0.0f},
        {"AmbienceVolumeUp", &QWOptions::volumeAmbience, 40.0f, 50.0f},
        {"MusicVolumeDown", &QWOptions::volumeMusic, 100.0f, 90.0f},
        {"SFXVolumeUp", &QWOptions::volumeSFX, 100.0f, 100.0f},
        {"AmbienceVolumeDown", &QWOptions::volumeAmbience, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        options.*c.volume = c.before;
        Run(c.function, "B");
        EXPECT_EQ(options.*c.volume, c.after) << c.function;
    }
}

// Within the cooldown after the pause menu opened, the release of a press made before it opened (the
// input that opened it) does nothing; a click begun after it opened resumes the game, however soon,
// and once.
TEST_F(ButtonFunctionTest, ResumeGameTakesOnlyAClickBegunAfterThePauseMenuOpened) {
    Load(ButtonEntry("Resume", R"("OnRelease": "ResumeGame")"));
    world.dir.Write("Data/Menus/Pause Menu.json", R"({"NodeName": "Pause Menu", "MainLayerName": "Buttons"})");
    StartMenus();
    std::vector<int> resumes;
    EventList::ResumeGameEvent().Subscribe([&](int value) { resumes.push_back(value); }, "ButtonTestResume");

    CursorAt(0.0f);
    Frame([&] { backend.buttons.insert(0); });
    menus.OpenMenu("Pause Menu", true);
    menus.SetPauseMenuActiveFlag(true);
    ASSERT_GT(menus.SwitchCooldown(), 2);
    Frame([&] { backend.buttons.erase(0); });
    EXPECT_TRUE(resumes.empty());
    EXPECT_TRUE(layer->mActive);
    EXPECT_TRUE(menus.PauseMenuActive());

    ASSERT_GT(menus.SwitchCooldown(), 2);
    Click();
    EXPECT_EQ(resumes, std::vector<int>{1});
    EXPECT_FALSE(layer->mActive);
    EXPECT_FALSE(menus.PauseMenuActive());
    EventList::ResumeGameEvent().Unsubscribe("ButtonTestResume");
}

// Without a gamepad the controller lock changes nothing and plays nothing; with one it flips the
// setting and plays the chain sound of the new state.
TEST_F(ButtonFunctionTest, LockControllerNeedsAPad) {
    Load(ButtonEntry("Lock", R"("OnRelease": "LockController")"));
    QWControlsManager& controls = world.engine.Add<QWControlsManager>();
    ASSERT_TRUE(controls.GetUseController());
    CursorAt(0.0f);
    Click();
    EXPECT_TRUE(controls.GetUseController());
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_BACK"), 0u);
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_FORWARD"), 0u);

    CursorAway();
    ConnectPad();
    Frame();
    CursorAt(0.0f);
    Click();
    EXPECT_FALSE(controls.GetUseController());
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_BACK", 1), 1u);
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_FORWARD"), 0u);
}

// A first-frame sound: hovered for many frames, the wood sound is posted once on the universal
// emitter; after the cursor has left and come back it is posted again.
TEST_F(ButtonFunctionTest, PlayWoodSFXHoverPostedOnce) {
    Load(ButtonEntry("Play", R"("OnHover": "PlayWoodSFXHover")"));
    CursorAt(0.0f);
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_RAISE"), 1u);
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_RAISE", 1), 1u);
    CursorAway();
    Frame();
    Frame();
    CursorAt(0.0f);
    Frame();
    Frame();
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_WOOD_RAISE"), 2u);
}

// The toggles play forward when a setting goes on and back when it goes off.
TEST_F(ButtonFunctionTest, ScreenShakeToggleAndSwitches) {
    Load(ButtonEntry("B", ""));
    QWOptions& options = world.engine.Add<QWOptions>();
    options.screenShake = true;
    Run("ToggleScreenShake", "B");
    EXPECT_FALSE(options.screenShake);
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_BACK"), 1u);
    Run("ToggleScreenShake", "B");
    EXPECT_TRUE(options.screenShake);
    EXPECT_EQ(QWSound::CountPosted("PLAY_RELEASE_CHAIN_FORWARD"), 1u);
    Run("ShakeOff", "B");
    EXPECT_FALSE(options.screenShake);
    Run("ShakeOn", "B");
    EXPECT_TRUE(options.screenShake);
}

// The package functions ask the scene manager for the switch; it happens in later frames.
TEST_F(ButtonFunctionTest, PackageSwitchesAreRequested) {
    Load(ButtonEntry("B", ""));
    struct Case {
        const char* function;
        const char* target;
    };
    const Case cases[] = {{"ToMainMenu", "Main Menu"},
                          {"GoToCredits", "Credits"},
                          {"RestartGame", "Sandbox"},
                          {"RestartBossFight", "Throne Room"}};
    for (const Case& c : cases) {
        Run(c.function, "B");
        EXPECT_TRUE(scenes.SwitchPending()) << c.function;
        EXPECT_EQ(scenes.SwitchTarget(), c.target) << c.function;
    }
    Run("StopGame", "B");
    EXPECT_TRUE(scenes.Stop());
    EXPECT_TRUE(scenes.Restart());
}

} // namespace

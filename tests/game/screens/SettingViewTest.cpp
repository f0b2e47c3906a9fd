/*
 * Checks the behaviour that turns one named setting into what its entity shows: sprite text for
 * the volumes, a sprite frame for the switches and the controls picture, and TextManager text for
 * the gamepad status and the page arrows. Tests change the options, the graphics flag, the pad or
 * the menu node, run a frame and read the entity, because a view catches up during world.Frame().
 * The modules holding those values are registered by the fixture before a view is made.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/QWControlsManager.h"
#include "core/QWOptions.h"
#include "game/camera/CameraWorld.h"
#include "game/screens/BehaviourSettingView.h"
#include "graphics/QWGfx.h"
#include "graphics/Sprite.h"
#include "support/TempDir.h"
#include "ui/QWMenuManager.h"
#include "ui/TextManager.h"

namespace {

// The options, graphics, controls and menu modules registered; each view is an entity with a Sprite
// (unless left out), a TextManager and a BehaviourSettingView.
class SettingViewTest : public ::testing::Test {
protected:
    unsigned View(const std::string& setting, bool sprite = true) {
        const unsigned id = world.Make("View", 0.0f, 0.0f);
        if (sprite)
            world.Add<Sprite>(id);
        world.Add<TextManager>(id);
        // The name is pasted in unescaped: Lighting gives {"SettingName": "Lighting"}, while a
        // name holding a quote or backslash would break the JSON.
        world.Add<BehaviourSettingView>(id, R"({"SettingName": ")" + setting + "\"}");
        return id;
    }
    std::string SpriteText(unsigned id) { return world.Get<Sprite>(id).Text(); }
    unsigned Frame(unsigned id) { return world.Get<Sprite>(id).FrameIndex(); }
    std::string Text(unsigned id) { return std::string(world.Get<TextManager>(id).Text()); }

    cameratest::CameraWorld world;
    // These references point into world.engine, so they must stay declared after world.
    QWOptions& options = world.engine.Add<QWOptions>();
    QWGfx& graphics = world.engine.Add<QWGfx>();
    QWControlsManager& controls = world.engine.Add<QWControlsManager>();
    QWMenuManager& menus = world.engine.Add<QWMenuManager>();
};

TEST_F(SettingViewTest, VolumesShowAsWholeNumbers) {
    // 62.7 and 62.9 would both round to 63, so expecting 62 shows that the fraction is cut off.
    options.volumeSFX = 62.7f;
    options.volumeMusic = 62.9f;
    options.volumeAmbience = 0.4f;
    const unsigned sfx = View("SFXVolume");
    const unsigned music = View("MusicVolume");
    const unsigned ambience = View("AmbienceVolume");
    world.Frame();
    EXPECT_EQ(SpriteText(sfx), "62");
    EXPECT_EQ(SpriteText(music), "62");
    EXPECT_EQ(SpriteText(ambience), "0");
    // It follows the menu's changes on the next frame.
    options.volumeSFX = 100.0f;
    world.Frame();
    EXPECT_EQ(SpriteText(sfx), "100");
}

TEST_F(SettingViewTest, SwitchesShowAsTheOffOrOnFrame) {
    // The two settings are stored with opposite senses: lightingOff is true when the lighting is
    // off, screenShake is true when the shake is on. A name ending in Off shows frame 1 while its
    // feature is off, and the plain name behaves like the one ending in On. With lightingOff true,
    // LightingToggleOff gives 1, LightingToggleOn and Lighting give 0.
    const struct {
        const char* name;
        bool lightingOff, screenShake;
        unsigned frame;
    } kCases[] = {
        {"LightingToggleOff", true, true, 1}, {"LightingToggleOff", false, true, 0},
        {"LightingToggleOn", true, true, 0},  {"LightingToggleOn", false, true, 1},
        {"Lighting", true, true, 0},          {"Lighting", false, true, 1},
        {"ScreenShakeOff", false, true, 0},   {"ScreenShakeOff", false, false, 1},
        {"ScreenShakeOn", false, true, 1},    {"ScreenShakeOn", false, false, 0},
        {"ScreenShake", false, true, 1},      {"ScreenShake", false, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + (c.lightingOff ? " lighting off" : "") + (c.screenShake ? "" : " no shake"));
        graphics.LightingOff() = c.lightingOff;
        options.screenShake = c.screenShake;
        const unsigned id = View(c.name);
        // 7 is neither of the two expected frames, so the check passes only if the view really
        // wrote one.
        world.Get<Sprite>(id).FrameIndex() = 7;
        world.Frame();
        EXPECT_EQ(Frame(id), c.frame);
    }
}

TEST_F(SettingViewTest, TheGamepadLinesFollowTheGamepad) {
    const unsigned status = View("ControllerStatus");
    const unsigned use = View("Controls");
    world.Get<Sprite>(use).FrameIndex() = 7;
    world.Frame();
    EXPECT_EQ(Text(status), "No Gamepad Detected");
    // Without a gamepad the controls picture keeps what it showed.
    EXPECT_EQ(Frame(use), 7u);

    world.PlugPad(0.0f, 0.0f, 0.0f, 0.0f);
    world.Frame();
    EXPECT_EQ(Text(status), "GamePad Connected");
    EXPECT_EQ(Frame(use), 1u);

    world.input.joysticks[0].present = false;
    // Lets the controller state take in the missing pad before the view looks at it.
    QWControllerInput::Update();
    world.Frame();
    EXPECT_EQ(Text(status), "No Gamepad Detected");
}

TEST_F(SettingViewTest, ArrowsShowThePagesBesideTheCurrentOne) {
    // A settings menu whose first page is the audio page: the menu manager starts there.
    qwtest::TempDir dir;
    dir.Write("Data/Menus/Settings Menu.json", R"({"NodeName": "Audio Menu", "MainLayerName": "Audio Menu"})");
    {
        // The menu files are found relative to the working directory, so it is switched just for
        // Init and is back before frames run.
        qwtest::ScopedCwd cwd(dir.Path());
        menus.Init();
    }
    ASSERT_EQ(menus.CurrentNode(), "Audio Menu");
    const unsigned right = View("RightSettingsArrow");
    const unsigned left = View("LeftSettingsArrow");
    world.Frame();
    EXPECT_EQ(Text(right), "Input");
    EXPECT_EQ(Text(left), "Graphics");

    // Off the settings pages the menu manager answers that it does not know where it is.
    dir.Write("Data/Menus/Settings Menu.json", R"({"NodeName": "Settings Menu"})");
    {
        qwtest::ScopedCwd cwd(dir.Path());
        // Init runs again to read the rewritten file and move the current node. The two arrow
        // views stay as they are and must follow on the next frame.
        menus.Init();
    }
    ASSERT_EQ(menus.CurrentNode(), "Settings Menu");
    world.Frame();
    EXPECT_EQ(Text(right), "Where Are We?");
    EXPECT_EQ(Text(left), "Where Are We?");
}

TEST_F(SettingViewTest, UnknownNamesAndViewsWithoutSpriteShowNothing) {
    const unsigned unknown = View("Brightness");
    // Differs from a known name only in the case of its first letter, which shows that names are
    // matched exactly.
    const unsigned lowerCase = View("controllerStatus");
    // The setting is a known one and writes only to the TextManager, yet a view without a Sprite
    // must leave that text alone too.
    const unsigned spriteless = View("ControllerStatus", false);
    // A marker text tells a view that wrote nothing from one that wrote an empty string.
    for (unsigned id : {unknown, lowerCase, spriteless})
        world.Get<TextManager>(id).UpdateText("kept");
    world.Get<Sprite>(unknown).FrameIndex() = 3;
    world.Frame();
    EXPECT_EQ(Text(unknown), "kept");
    EXPECT_EQ(Text(lowerCase), "kept");
    EXPECT_EQ(Text(spriteless), "kept");
    EXPECT_EQ(Frame(unknown), 3u);
}

TEST_F(SettingViewTest, WritesItsSettingNameAndReadsItBack) {
    const unsigned id = View("RightSettingsArrow");
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    world.Get<BehaviourSettingView>(id).Write(writer);
    // Pins the saved form exactly, with the type first and four spaces of indent, so a change of
    // key order or layout fails here.
    EXPECT_STREQ(buffer.GetString(),
                 "{\n    \"type\": \"BehaviourSettingView\",\n    \"SettingName\": \"RightSettingsArrow\"\n}");

    // Read back into a view of another setting, it shows what the written one showed.
    const unsigned copy = View("SFXVolume");
    auto& read = world.Get<BehaviourSettingView>(copy);
    rapidjson::Document document;
    document.Parse(buffer.GetString());
    ASSERT_FALSE(document.HasParseError());
    read.Read(document);
    EXPECT_EQ(read.SettingName(), "RightSettingsArrow");
    EXPECT_TRUE(read == world.Get<BehaviourSettingView>(id));
    // This is the first frame in this test, so the copy never showed its earlier SFXVolume and its
    // sprite text must still be empty. The menus were not initialised here, so there is no
    // settings page to find and the arrow falls back to its question.
    world.Frame();
    EXPECT_EQ(Text(copy), "Where Are We?");
    EXPECT_EQ(SpriteText(copy), "");
}

} // namespace

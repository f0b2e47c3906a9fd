/*
 * Feeds scripted keys and pad buttons to a menu manager and checks when the pause menu opens,
 * closes or ignores the press. Each test builds a PauseWorld, calls Start so that the manager is
 * registered and initialised, and only then runs frames with input. Results are read from the
 * manager's own state, from the recorded pause and resume events, and from Active, whose digits
 * follow the order in which the layers were added.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../core/TestHome.h"
#include "MenuWorld.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "editor/ImGuiLayer.h"
#include "support/LogCapture.h"

using namespace menutest;

namespace {

constexpr int kEscape = 256;
constexpr int kF10 = 299;
constexpr int kF11 = 300;

// A game layer, a HUD layer and, unless left out, the inactive "Pause Menu" layer; layers in that
// order.
struct PauseWorld : MenuWorld {
    explicit PauseWorld(bool pauseLayer = true, bool mainGame = true) {
        // Written before Start, whose Init reads the folder, and even when the layer is left out,
        // so that case has the menu but no layer to show.
        folder.Menu("Pause Menu.json", R"({"NodeName": "Pause Menu", "MainLayerName": "Pause Menu"})");
        Layer("Field", true, mainGame);
        Layer("HUD UI", true);
        if (pauseLayer)
            Layer("Pause Menu", false);
    }
};

// The system module with an editor layer attached.
struct AttachedEditor {
    explicit AttachedEditor(qwtest::EngineHarness& engine) {
        engine.Add(sys);
        sys.GetGuiLayer() = &layer;
    }
    // Clears the pointer before the layer member it refers to is destroyed.
    ~AttachedEditor() { sys.GetGuiLayer() = nullptr; }

    qwtest::TestHome home;
    QWSys sys;
    ImGuiLayer layer;
};

TEST(PauseMenu, PauseKeyOpensThePauseMenuAndASecondPressAfterTheCooldownClosesIt) {
    PauseWorld world;
    EXPECT_EQ(world.Start(), "");
    QWMenuManager& menus = world.menus;

    // Press would also run the release frame; here the checks sit between key down and key up.
    world.Frame([&] { world.backend.keys.insert(kEscape); });
    EXPECT_TRUE(menus.PauseMenuActive());
    EXPECT_EQ(world.pauses, std::vector<int>{1});
    EXPECT_EQ(world.Active(), "001"); // the game and HUD paused, the pause menu shown
    EXPECT_TRUE(world.scenes.GamePaused());
    EXPECT_EQ(menus.CurrentMenu(), "Pause Menu");
    EXPECT_EQ(menus.CurrentNode(), "Pause Menu");
    // Read in the frame that opened the menu. Only three more frames follow before the ignored
    // second press is over.
    EXPECT_EQ(menus.SwitchCooldown(), 20);
    world.Frame([&] { world.backend.keys.erase(kEscape); });

    // Pressed again before the cooldown has run out: nothing.
    world.Press(kEscape);
    EXPECT_TRUE(menus.PauseMenuActive());
    EXPECT_TRUE(world.resumes.empty());
    EXPECT_EQ(world.Active(), "001");

    world.Settle();
    world.Press(kEscape);
    EXPECT_FALSE(menus.PauseMenuActive());
    EXPECT_EQ(world.resumes, std::vector<int>{1});
    // Closing sends a resume and no second pause, so the count stays at one.
    EXPECT_EQ(world.pauses.size(), 1u);
    EXPECT_EQ(world.Active(), "110");
    EXPECT_FALSE(world.scenes.GamePaused());

    // And open again.
    world.Settle();
    world.Press(kEscape);
    EXPECT_TRUE(menus.PauseMenuActive());
    EXPECT_EQ(world.Active(), "001");
}

TEST(PauseMenu, PauseInputDependsOnTheEditorLayer) {
    enum Source { Key, Pad };
    struct Case {
        const char* what;
        bool editor;
        Source source;
        // A key code or a pad button index, depending on source.
        int code;
        bool opens;
    };
    // Attaching the editor moves the pause key from Escape to F11, while pad Start opens the menu
    // either way.
    const Case cases[] = {
        {"Escape", false, Key, kEscape, true},
        {"F11 without the editor", false, Key, kF11, false},
        {"Escape with the editor", true, Key, kEscape, false},
        {"F11 with the editor", true, Key, kF11, true},
        {"pad Start", false, Pad, 7, true},
        {"pad Back", false, Pad, 6, true},
        {"pad Start with the editor", true, Pad, 7, true},
        {"pad A", false, Pad, 0, false},
        {"P", false, Key, 'P', false},
    };
    for (const Case& c : cases) {
        PauseWorld world;
        // Declared after world and so destroyed first, while the engine it registered with still
        // exists.
        std::unique_ptr<AttachedEditor> editor;
        if (c.editor)
            editor = std::make_unique<AttachedEditor>(world.engine);
        world.Start();
        if (c.source == Pad) {
            // PressButton writes to joystick 0, so the pad is connected first.
            world.ConnectPad();
            world.PressButton(c.code);
        } else {
            world.Press(c.code);
        }
        EXPECT_EQ(world.menus.PauseMenuActive(), c.opens) << c.what;
        EXPECT_EQ(world.pauses.size(), c.opens ? 1u : 0u) << c.what;
        EXPECT_EQ(world.Active(), c.opens ? "001" : "110") << c.what;
    }
}

TEST(PauseMenu, NothingWithoutAPauseMenuLayerOrWithoutAGameLayer) {
    struct Case {
        const char* what;
        bool pauseLayer;
        bool mainGame;
        const char* active;
    };
    // Without the pause layer only two layers exist, hence two digits; "110" is the untouched
    // start state of all three.
    const Case cases[] = {
        {"no pause menu layer", false, true, "11"},
        {"no main-game layer", true, false, "110"},
    };
    for (const Case& c : cases) {
        PauseWorld world(c.pauseLayer, c.mainGame);
        world.Start();
        // Starts after Start, so only output caused by the key press counts.
        qwtest::LogCapture logCapture;
        world.Press(kEscape);
        EXPECT_EQ(logCapture.Take(), "") << c.what;
        EXPECT_FALSE(world.menus.PauseMenuActive()) << c.what;
        EXPECT_TRUE(world.pauses.empty()) << c.what;
        EXPECT_EQ(world.Active(), c.active) << c.what;
        // A press that opens nothing must not start the cooldown either.
        EXPECT_EQ(world.menus.SwitchCooldown(), 0) << c.what;
    }
}

TEST(PauseMenu, F10ResumesOnlyWithTheDebugOption) {
    for (bool debug : {false, true}) {
        PauseWorld world;
        QWOptions& options = world.engine.Add<QWOptions>();
        options.debugOn = debug;
        world.Start();
        world.Press(kEscape);
        ASSERT_EQ(world.Active(), "001");
        // No Settle comes first: F10 resumes even at a point where the cooldown still blocks a
        // second Escape.
        world.Press(kF10);
        EXPECT_EQ(world.resumes.size(), debug ? 1u : 0u) << debug;
        // The game layers come back; the pause menu stays open and flagged.
        EXPECT_EQ(world.Active(), debug ? "111" : "001") << debug;
        EXPECT_TRUE(world.menus.PauseMenuActive()) << debug;
    }
}

} // namespace

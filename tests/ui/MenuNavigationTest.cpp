/*
 * Drives QWMenuManager through menu files and scene layers, and checks which layers are active,
 * which menu and node are current, what is logged and how long switches stay blocked. A test
 * writes its menu files and adds its layers first, then calls Start, and from there moves between
 * nodes. Opening a menu adds 15 frames of cooldown and a move to a node 5; while any are left,
 * further moves are refused without a message. Tests about anything but the cooldown therefore
 * call Settle between moves. Active gives one digit per layer, in the order the layers were added.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MenuWorld.h"
#include "support/LogCapture.h"

using namespace menutest;

namespace {

// Root R with the children A (and A's child A1), B and C; A and C share B's backdrop "Shared".
constexpr const char* kWalkMenu = R"({"NodeName": "R", "MainLayerName": "R", "BackdropName": "RB", "NextNodes": [
    {"NodeName": "A", "MainLayerName": "A", "BackdropName": "Shared", "NextNodes": [
        {"NodeName": "A1", "MainLayerName": "A1", "BackdropName": "A1B"}]},
    {"NodeName": "B", "MainLayerName": "B", "BackdropName": "Shared"},
    {"NodeName": "C", "MainLayerName": "C", "BackdropName": "Shared"}]})";
// The layers of the walk menu, in this order in the scene manager.
const char* const kWalkLayers[] = {"R", "RB", "A", "Shared", "A1", "A1B", "B", "C"};

// The walk menu, ready to open. The order of kWalkLayers fixes which digit of Active belongs to
// which layer, so the expected strings depend on it. The layers start active, so a layer that a
// move should hide shows up as a changed digit.
struct WalkWorld : MenuWorld {
    WalkWorld() {
        folder.Menu("Walk.json", kWalkMenu);
        for (const char* name : kWalkLayers)
            Layer(name, true);
        Start();
    }
};

// A node shows its main layer and its backdrop. The backdrop "Shared" belongs to A, B and C, so
// hiding the other nodes must not take it away from the target: at B the digits are 00010010, only
// Shared and B.
TEST(MenuNavigation, WalkShowsTheTargetHidesWhatComesBeforeAndKeepsASharedBackdrop) {
    struct Step {
        const char* what;
        std::function<void(QWMenuManager&)> move;
        const char* active; // R RB A Shared A1 A1B B C
        const char* node;
    };
    // The steps run in this order in one world, each starting from the state the one before left.
    // Going back leads to the parent, from B to R and from A1 to A, not to the node visited last.
    const Step steps[] = {
        {"open at the root", [](QWMenuManager& m) { m.OpenMenu("Walk", true); }, "11111111", "R"},
        {"to B", [](QWMenuManager& m) { m.GoToNode("B"); }, "00010010", "B"},
        {"back to R", [](QWMenuManager& m) { m.GoBackFromCurrentNode(); }, "11000000", "R"},
        {"default next of R is A", [](QWMenuManager& m) { m.GoToDefaultNextNode(); }, "00110000", "A"},
        {"to A1 leaves what follows A alone", [](QWMenuManager& m) { m.GoToNode("A1"); }, "00001100", "A1"},
        {"back to A", [](QWMenuManager& m) { m.GoBackFromCurrentNode(); }, "00110000", "A"},
        {"to C", [](QWMenuManager& m) { m.GoToNode("C"); }, "00010001", "C"},
        {"closing hides C and its backdrop only", [](QWMenuManager& m) { m.CloseCurrentMenu(); }, "00000000", "C"},
    };
    WalkWorld world;
    for (const Step& step : steps) {
        // Without this the cooldown of the step before would block the move: the open alone leaves
        // 20 frames.
        world.Settle();
        qwtest::LogCapture logCapture;
        step.move(world.menus);
        EXPECT_EQ(logCapture.Take(), "") << step.what;
        EXPECT_EQ(world.Active(), step.active) << step.what;
        // Closing hides layers only: the current node is still C and the current menu still Walk.
        EXPECT_EQ(world.menus.CurrentNode(), step.node) << step.what;
        EXPECT_EQ(world.menus.CurrentMenu(), "Walk") << step.what;
    }
}

TEST(MenuNavigation, GoingBackFromTheRootSaysSoAndShowsTheRootAgain) {
    WalkWorld world;
    world.menus.OpenMenu("Walk", true);
    world.Settle();
    qwtest::LogCapture logCapture;
    world.menus.GoBackFromCurrentNode();
    EXPECT_EQ(logCapture.Take(), "Tried to go back from node R in menu Walk but it was the beginning of the menu\n");
    EXPECT_EQ(world.Active(), "11111111");
    EXPECT_EQ(world.menus.CurrentNode(), "R");
    // Settle had used up the 20 frames of the open, so these 5 come from the move that shows the
    // root again.
    EXPECT_EQ(world.menus.SwitchCooldown(), 5);
}

TEST(MenuNavigation, CooldownCountsFramesAndBlocksSwitches) {
    WalkWorld world;
    QWMenuManager& menus = world.menus;
    menus.OpenMenu("Walk", true);
    EXPECT_EQ(menus.SwitchCooldown(), 20); // 15 for the open, 5 for the move to the root
    for (int frame = 1; frame <= 19; ++frame) {
        world.Frame();
        menus.GoToNode("B");
        // A refused move must not add its own 5 frames, or the count would stop falling by one
        // each frame.
        ASSERT_EQ(menus.SwitchCooldown(), 20 - frame);
        ASSERT_EQ(menus.CurrentNode(), "R") << "frame " << frame;
    }
    world.Frame();
    EXPECT_TRUE(menus.MenuSwitchCooldownFinished());
    menus.GoToNode("B");
    EXPECT_EQ(menus.CurrentNode(), "B");
    EXPECT_EQ(menus.SwitchCooldown(), 5);

    // A second move in the following frames waits its five frames; so do going back and closing.
    const std::string shown = world.Active();
    // Four frames leave one of the five, so all three calls are still refused; the fifth frame
    // lets the move to C through.
    for (int frame = 1; frame <= 4; ++frame) {
        world.Frame();
        menus.GoToNode("C");
        menus.GoBackFromCurrentNode();
        menus.CloseCurrentMenu();
        ASSERT_EQ(world.Active(), shown) << "frame " << frame;
    }
    world.Frame();
    menus.GoToNode("C");
    EXPECT_EQ(menus.CurrentNode(), "C");

    // Far more frames than the 5 left, to show that the count stops at zero instead of going
    // negative.
    for (int frame = 0; frame < 30; ++frame)
        world.Frame();
    EXPECT_EQ(menus.SwitchCooldown(), 0);
}

TEST(MenuNavigation, OpeningAddsFifteenEvenWhenNothingIsShown) {
    MenuWorld world;
    world.folder.Menu("Leaf.json", R"({"NodeName": "Leaf", "MainLayerName": "L"})");
    world.folder.Menu("Walk.json", kWalkMenu);
    world.folder.Menu("Nameless.json", R"({"MainLayerName": "L"})");
    world.Layer("L", false);
    world.Layer("R", false);
    world.Start();
    QWMenuManager& menus = world.menus;

    // A root without children, opened at its default next node: nothing shown, 15 frames.
    menus.OpenMenu("Leaf", false);
    EXPECT_EQ(world.Active(), "00");
    EXPECT_EQ(menus.SwitchCooldown(), 15);
    EXPECT_EQ(menus.CurrentMenu(), "Leaf");
    EXPECT_EQ(menus.CurrentNode(), "Leaf");

    // During the cooldown an open still changes the menu and adds its 15, but shows nothing.
    menus.OpenMenu("Walk", true);
    EXPECT_EQ(menus.CurrentMenu(), "Walk");
    // 15 left from the first open plus 15 for this one. The 5 for a move to the root are missing
    // because the running cooldown refused that move.
    EXPECT_EQ(menus.SwitchCooldown(), 30);
    EXPECT_EQ(world.Active(), "00");

    // A menu without a root only becomes current.
    menus.OpenMenu("Nameless", true);
    EXPECT_EQ(menus.CurrentMenu(), "Nameless");
    // Neither 15 nor 5 is added when the menu has no root, so the count stays at 30.
    EXPECT_EQ(menus.SwitchCooldown(), 30);
}

// Each failure prints its line, exactly, and changes nothing else.
TEST(MenuNavigation, MessagesAreWordedExactly) {
    MenuWorld world;
    world.folder.Menu("Walk.json", kWalkMenu);
    world.folder.Menu("Nameless.json", R"({"MainLayerName": "L"})");
    for (const char* name : kWalkLayers)
        world.Layer(name, false);
    world.Start();
    struct Case {
        const char* what;
        std::function<void(QWMenuManager&)> action;
        const char* out;
    };
    // The order matters. The first three cases need a manager that has no menu behind its current
    // name, "Settings Menu". The cases after "open a rootless menu" need R to remain the current
    // node although the menu Nameless does not have it; going back then logs two lines, one for
    // the failed move and one for the failed step back.
    const Case cases[] = {
        {"go to, no current menu", [](QWMenuManager& m) { m.GoToNode("R"); },
         "Tried to access menu named Settings Menu but menu does not exist\n"},
        {"default next, no current menu", [](QWMenuManager& m) { m.GoToDefaultNextNode(); },
         "Tried to access menu named Settings Menu but menu does not exist\n"},
        {"back, no current menu", [](QWMenuManager& m) { m.GoBackFromCurrentNode(); },
         "Tried to access menu named Settings Menu but menu does not exist\n"},
        {"open a missing menu", [](QWMenuManager& m) { m.OpenMenu("Nowhere", true); },
         "OpenMenu: tried to switch to menu Nowhere, but it does not exist\n"},
        {"open the walk", [](QWMenuManager& m) { m.OpenMenu("Walk", true); }, ""},
        {"go to a missing node", [](QWMenuManager& m) { m.GoToNode("Nope"); },
         "Tried to navigate to node Nope in menu Walk but node was not found\n"},
        {"back from the root", [](QWMenuManager& m) { m.GoBackFromCurrentNode(); },
         "Tried to go back from node R in menu Walk but it was the beginning of the menu\n"},
        {"open a rootless menu", [](QWMenuManager& m) { m.OpenMenu("Nameless", true); }, ""},
        {"default next of a node the menu lacks", [](QWMenuManager& m) { m.GoToDefaultNextNode(); },
         "GoToDefaultNextNode: node R does not exist in menu Nameless\n"},
        {"back from a node the menu lacks", [](QWMenuManager& m) { m.GoBackFromCurrentNode(); },
         "Tried to navigate to node R in menu Nameless but node was not found\n"
         "Tried to go back from node R in menu Nameless but node was not found\n"},
        {"close in a rootless menu", [](QWMenuManager& m) { m.CloseCurrentMenu(); }, ""},
    };
    for (const Case& c : cases) {
        // Moves refused by the cooldown print nothing, so a case run too early would miss its
        // message.
        world.Settle();
        qwtest::LogCapture logCapture;
        c.action(world.menus);
        EXPECT_EQ(logCapture.Take(), c.out) << c.what;
    }
    // The step back from the root showed the root again, after the missing node had hidden it.
    EXPECT_EQ(world.Active(), "11000000");
}

// The three pages form a ring: right leads from Audio to Input to Graphics and back to Audio, left
// the other way round. Any other node gets the same filler text on both sides.
TEST(MenuNavigation, ArrowTextsFollowTheCurrentSettingsPage) {
    MenuWorld world;
    world.folder.Menu("Settings Menu.json", R"({"NodeName": "Settings Menu", "NextNodes": [
        {"NodeName": "Audio Menu"}, {"NodeName": "Graphics Menu"}, {"NodeName": "Input Menu"},
        {"NodeName": "Credits"}]})");
    world.Start();
    QWMenuManager& menus = world.menus;
    struct Case {
        const char* node;
        const char* right;
        const char* left;
    };
    const Case cases[] = {
        {"Audio Menu", "Input", "Graphics"},
        {"Graphics Menu", "Audio", "Input"},
        {"Input Menu", "Graphics", "Audio"},
        {"Credits", "Where Are We?", "Where Are We?"},
        {"Settings Menu", "Where Are We?", "Where Are We?"},
    };
    // Start alone makes the root of the settings menu current; no OpenMenu is needed.
    EXPECT_EQ(menus.CurrentNode(), "Settings Menu");
    // Holds the right-hand text of the first case, "Input", through all later moves. A view owns
    // no characters, so the manager has to keep the text alive.
    std::string_view kept = "";
    for (const Case& c : cases) {
        world.Settle();
        menus.GoToNode(c.node);
        ASSERT_EQ(menus.CurrentNode(), c.node);
        EXPECT_EQ(menus.GetArrowButtonText(QWMenuManager::Right), c.right) << c.node;
        EXPECT_EQ(menus.GetArrowButtonText(QWMenuManager::Left), c.left) << c.node;
        if (kept.empty())
            kept = menus.GetArrowButtonText(QWMenuManager::Right);
    }
    // The text is the manager's own: still there after the node changed.
    EXPECT_EQ(kept, "Input");
}

TEST(MenuManagerInit, CurrentMenuIsTheSettingsMenuEvenWhenThereIsNone) {
    MenuWorld world;
    world.folder.Menu("Walk.json", kWalkMenu);
    world.Layer("R", false);
    world.Start();
    EXPECT_EQ(world.menus.CurrentMenu(), "Settings Menu");
    EXPECT_EQ(world.menus.CurrentNode(), "");
    world.menus.OpenMenu("Walk", true);
    EXPECT_EQ(world.menus.CurrentNode(), "R");

    // Init again reads the folder anew and goes back to the settings menu; the current node stays
    // while there is no settings menu, and the cooldown and the pause flag keep their values.
    world.menus.SetPauseMenuActiveFlag(true);
    world.folder.Menu("Settings Menu.json", R"({"NodeName": "Settings"})");
    // Walk was loaded by the first Init, so only dropping the old menus before reading the folder
    // again makes it disappear and leaves a count of one.
    std::filesystem::remove(world.folder.dir.Path() / "Data/Menus/Walk.json");
    world.menus.Init();
    EXPECT_EQ(world.menus.CurrentMenu(), "Settings Menu");
    // The node carries the NodeName from the file, "Settings", while the menu goes by its file
    // name, "Settings Menu".
    EXPECT_EQ(world.menus.CurrentNode(), "Settings");
    EXPECT_EQ(world.menus.GetMenu("Walk"), nullptr);
    EXPECT_EQ(world.menus.MenuCount(), 1u);
    // Still the 15 and 5 frames from opening Walk, as no frame has run since.
    EXPECT_EQ(world.menus.SwitchCooldown(), 20);
    EXPECT_TRUE(world.menus.PauseMenuActive());
}

} // namespace

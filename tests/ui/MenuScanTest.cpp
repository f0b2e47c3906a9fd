/*
 * Writes entries into a temporary menu folder, starts the menu manager over it, and checks which
 * menus result and what is printed. The entries must exist before Start, because its Init does the
 * scan; after that, the last test changes the files and triggers a second scan through the stop
 * event.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MenuWorld.h"
#include "audio/QWSound.h"
#include "core/Time.h"
#include "support/LogCapture.h"

using namespace menutest;

namespace {

// Every skipped entry gives one line naming it; only the menu file becomes a menu.
TEST(MenuScan, ReadsTheMenuFilesAndSkipsEveryOtherEntryWithOneLine) {
    MenuWorld world;
    world.folder.Menu("Good Menu.json", R"({"NodeName": "Top", "NextNodes": [{"NodeName": "Below"}]})");
    // The last five characters are cut off and ".json" is added, so "notes.txt" is looked up as
    // "note.json", which does not exist.
    world.folder.Menu("notes.txt", "not a menu");
    // Valid JSON inside, but four characters are too few to cut five from, so the name alone rules
    // it out.
    world.folder.Menu("abcd", R"({"NodeName": "Short"})");
    world.folder.Menu("Broken.json", R"({"NodeName": "Broken", )");
    // Makes Sub.json a folder with a menu file's name. The scan does not descend into it, so Inner
    // never counts as a menu.
    world.folder.Menu("Sub.json/Inner.json", R"({"NodeName": "Inner"})");
    std::string out;
    EXPECT_NO_THROW(out = world.Start());

    EXPECT_EQ(world.menus.MenuCount(), 1u);
    const MenuLayout* good = world.menus.GetMenu("Good Menu");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(Outline(good->FirstNode()), "Top(Below)");
    // One line for each of the four bad entries and none for the good one.
    EXPECT_EQ(CountOf(out, "\n"), 4u) << out;
    // The Broken.json text has no line end, so it matches only the start of its line.
    for (const char* entry : {"Menu file notes.txt skipped: cannot open ./Data/Menus/note.json\n",
                              "Menu file abcd skipped: the name is shorter than five characters\n",
                              "Menu file Broken.json skipped: ./Data/Menus/Broken.json is not valid JSON",
                              "Menu folder entry Sub.json skipped: not a regular file\n"})
        EXPECT_EQ(CountOf(out, entry), 1u) << entry << " in\n" << out;
}

// A menu file whose root has no name is still a menu, an empty one.
TEST(MenuScan, NamelessRootGivesAnEmptyMenuAndOneLine) {
    MenuWorld world;
    world.folder.Menu("Empty.json", R"({"MainLayerName": "L"})");
    EXPECT_EQ(world.Start(), kNamelessLine);
    const MenuLayout* empty = world.menus.GetMenu("Empty");
    // The menu exists under its file name while its first node is null, so finding a menu does not
    // guarantee a node.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->FirstNode(), nullptr);
}

TEST(MenuScan, MissingFolderLeavesNoMenusWithOneLine) {
    MenuWorld world;
    std::string out;
    EXPECT_NO_THROW(out = world.Start());
    EXPECT_EQ(out, "No menus: the folder ./Data/Menus/ cannot be read: No such file or directory\n");
    EXPECT_EQ(world.menus.MenuCount(), 0u);
    // The current menu's name is set even though no such menu was loaded.
    EXPECT_EQ(world.menus.CurrentMenu(), "Settings Menu");
    // Navigation then reports the missing menus and changes nothing.
    qwtest::LogCapture logCapture;
    world.menus.OpenMenu("Pause Menu", true);
    EXPECT_EQ(logCapture.Take(), "OpenMenu: tried to switch to menu Pause Menu, but it does not exist\n");
}

// Stopping play in the editor reads the menus again through the game-flow stop handler.
TEST(MenuScan, StopHandlerReloadsTheMenus) {
    MenuWorld world;
    world.folder.Menu("Settings Menu.json", R"({"NodeName": "Settings"})");
    world.Start();
    // Same file name with a new root: the reload has to replace this menu, not add a second one.
    world.folder.Menu("Settings Menu.json", R"({"NodeName": "Settings Again"})");
    world.folder.Menu("Later.json", R"({"NodeName": "Later"})");
    QWSound::ResetForTests();
    EventList::Init();
    QWEngine::editor = true;
    EventList::StopMainGameEvent().Invoke(1);
    // The flag is static, so it is put back at once and does not reach later tests.
    QWEngine::editor = false;
    EventList::Shutdown();
    Time::ResetForTests();
    QWSound::ResetForTests();

    // Two menus, not three: the old Settings Menu is gone, and the current node is the new root.
    EXPECT_EQ(world.menus.MenuCount(), 2u);
    EXPECT_NE(world.menus.GetMenu("Later"), nullptr);
    EXPECT_EQ(world.menus.CurrentNode(), "Settings Again");
}

} // namespace

/*
 * Checks a recompile of all scripts with a shell script standing in for the compiler, which logs
 * each name it is given and copies a ready library into place. Frames run until the scripts are
 * valid again, then the log shows how many builds ran.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/MessageBox.h"
#include "editor/Processes.h"
#include "editor/ScriptLibraries.h"
#include "ScriptWorld.h"

namespace fs = std::filesystem;

namespace {
// Polls until no started tool is left to reap; a script can load its library before the tool's
// process has ended.
void WaitForTools() {
    while (Processes::Reap() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
} // namespace

// "Recompile All": two entities of one script, both loaded, are rebuilt with one build and both
// load the new library.
TEST(Recompile, EveryScriptIsRebuiltOncePerName) {
    edtest::ScriptWorld world(true);
    QWMessageBoxClearRecord();
    world.Source("Mover", "struct M {\npublic:\n publicFloat speed = 2.5f;\n};");
    world.Source("Jumper", "struct J {};");
    // The copy goes to a .partial name and is then renamed within the same folder, so a frame
    // looking for the .so never finds a half-written library.
    const fs::path tool = world.dir.Write(
        "tool.sh",
        "#!/bin/sh\necho \"$1\" >> builds.txt\ncp '" + edtest::FixtureLibrary().string() +
            "' \"Data/Scripts/dll/$1.partial\"\nmv \"Data/Scripts/dll/$1.partial\" \"Data/Scripts/dll/$1.so\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    Script::GetSettings().tool = tool.string();
    world.Built("Mover");
    world.Built("Jumper");
    // Sources two hours old are older than the libraries, so loading starts no build and
    // builds.txt does not exist yet.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Mover.cpp", old);
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Jumper.cpp", old);

    Script& first = world.AddScript(1, "Mover");
    Script& second = world.AddScript(2, "Mover");
    Script& jumper = world.AddScript(3, "Jumper");
    // A script without a name has nothing to build and must be passed over.
    Script& unnamed = world.Add<Script>(4);
    ASSERT_TRUE(first.isValid() && second.isValid() && jumper.isValid());
    world.Frame();
    EXPECT_FALSE(fs::exists(world.dir.Path() / "builds.txt"));

    world.gui.Recompile();
    EXPECT_TRUE(first.mBuilding && second.mBuilding && jumper.mBuilding);
    EXPECT_FALSE(unnamed.mBuilding);
    EXPECT_FALSE(ScriptLibraries::IsLoaded("Mover"));
    ASSERT_TRUE(world.FramesUntil([&] { return first.isValid() && second.isValid() && jumper.isValid(); }));
    WaitForTools();
    // The two builds run side by side, so either may finish its first line first.
    std::vector<std::string> builds;
    std::istringstream lines(world.dir.Read("builds.txt"));
    for (std::string line; std::getline(lines, line);)
        builds.push_back(line);
    std::sort(builds.begin(), builds.end());
    // A build per entity instead of per name would give Jumper, Mover, Mover.
    EXPECT_EQ(builds, (std::vector<std::string>{"Jumper", "Mover"}));
    EXPECT_EQ(*first.GetHProc(), *second.GetHProc());
    EXPECT_TRUE(QWMessageBoxRecord().empty());
}

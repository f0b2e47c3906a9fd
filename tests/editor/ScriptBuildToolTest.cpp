#include <gtest/gtest.h>

#include <filesystem>

#include "editor/Processes.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "ScriptWorld.h"

namespace fs = std::filesystem;

// The real build tool, beside the engine library, compiles a script with the engine's flags; the
// watcher loads the library and runs it.
TEST(ScriptBuildTool, BuildsAScriptThatTheWatcherLoadsAndRuns) {
    edtest::ScriptWorld world(true);
    fs::copy_file(fs::path(qwtest::SourceDir()) / "tests/support/scripts/FixtureScript.cpp",
                  world.dir.Path() / "Data/Scripts/Spinner.cpp");
    Script::GetSettings().waitLimit = 1e9f;
    Script& script = world.AddScript(1, "Spinner");
    ASSERT_TRUE(script.mBuilding);
    EXPECT_EQ(script.mVars, (std::map<std::string, float>{{"lives", 3.0f}, {"speed", 2.5f}}));
    ASSERT_TRUE(world.FramesUntil([&] { return script.isValid() || script.mFailed; }, 120.0));
    ASSERT_TRUE(script.isValid()) << world.dir.Read("Data/Scripts/dll/Spinner/SpinnerCompile.txt")
                                  << world.dir.Read("Data/Scripts/dll/Spinner/SpinnerLink.txt");
    // The frame that loaded the library ran the script.
    EXPECT_EQ(edtest::FixtureCalls(*script.GetHProc()), "exit:1 init:1 update:1 ");
    EXPECT_TRUE(fs::exists(world.dir.Path() / "Data/Scripts/dll/Spinner/SpinnerCompile.txt"));
    EXPECT_TRUE(fs::exists(world.dir.Path() / "Data/Scripts/dll/Spinner/SpinnerLink.txt"));
    EXPECT_FALSE(fs::exists(world.dir.Path() / "Data/Scripts/dll/Spinner/Spinner.partial.so"));
    while (Processes::Reap() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

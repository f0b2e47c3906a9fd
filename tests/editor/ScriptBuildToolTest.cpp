#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/Processes.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "ScriptWorld.h"
#include "support/TempDir.h"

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

// A link in the build's output folder, or in its place, would send the object, the library or the
// logs out of Data/: the build is refused with one line and writes nothing there.
TEST(ScriptBuildTool, ALinkInItsOutputFolderIsRefused) {
    const fs::path tool = fs::path(ScriptLibraries::EngineLibraryPath()).parent_path() / "build-script";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    struct Case {
        const char* name;
        std::string link; // below the working folder; it points at "Elsewhere/target"
        bool folder;
    };
    const Case cases[] = {
        {"logs folder", "Data/Scripts/dll/A_1", true},
        {"library folder", "Data/Scripts/dll", true},
        {"compile log", "Data/Scripts/dll/A_1/A_1Compile.txt", false},
        {"library", "Data/Scripts/dll/A_1" + std::string(ScriptLibraries::kExtension), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qwtest::TempDir dir;
        qwtest::ScopedCwd cwd(dir.Path());
        fs::create_directories(dir.Path() / "Data/Scripts/dll/A_1");
        fs::create_directories(dir.Path() / "Elsewhere");
        fs::copy_file(fs::path(qwtest::SourceDir()) / "tests/support/scripts/FixtureScript.cpp",
                      dir.Path() / "Data/Scripts/A_1.cpp");
        const fs::path target = dir.Path() / "Elsewhere" / "target";
        if (c.folder)
            fs::create_directory(target);
        else
            dir.Write("Elsewhere/target", "kept");
        fs::remove_all(dir.Path() / c.link);
        fs::create_directories((dir.Path() / c.link).parent_path());
        fs::create_symlink(target, dir.Path() / c.link);

        const int status = std::system(("'" + tool.string() + "' A_1 2>err.txt >/dev/null").c_str());
        const std::string err = dir.Read("err.txt");
        EXPECT_EQ(WEXITSTATUS(status), 2) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("is a link"), std::string::npos) << err;
        if (c.folder)
            EXPECT_TRUE(fs::is_empty(target));
        else
            EXPECT_EQ(dir.Read("Elsewhere/target"), "kept");
    }
}

// A folder where the library goes (made by hand, say) fails the build with one line and takes in
// nothing; the loader then says why the script does not load.
TEST(ScriptBuildTool, AFolderInPlaceOfTheLibraryFailsTheBuildAndTheLoad) {
    const fs::path tool = fs::path(ScriptLibraries::EngineLibraryPath()).parent_path() / "build-script";
    ASSERT_TRUE(fs::exists(tool)) << tool;
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd(dir.Path());
    const fs::path library = dir.Path() / ("Data/Scripts/dll/A_1" + std::string(ScriptLibraries::kExtension));
    fs::create_directories(library);
    fs::copy_file(fs::path(qwtest::SourceDir()) / "tests/support/scripts/FixtureScript.cpp",
                  dir.Path() / "Data/Scripts/A_1.cpp");

    const int status = std::system(("'" + tool.string() + "' A_1 2>err.txt >/dev/null").c_str());
    const std::string err = dir.Read("err.txt");
    EXPECT_NE(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("A_1" + std::string(ScriptLibraries::kExtension)), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(library));

    testing::internal::CaptureStdout();
    EXPECT_EQ(ScriptLibraries::Load("A_1"), nullptr);
    EXPECT_EQ(ScriptLibraries::Load("A_1"), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("not a file"), std::string::npos) << out;
    EXPECT_NE(ScriptLibraries::LastError("A_1").find("not a file"), std::string::npos);
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/MessageBox.h"
#include "editor/Processes.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"
#include "ScriptWorld.h"

namespace fs = std::filesystem;

namespace {

// A build tool that counts its runs in builds.txt and, when `succeeds`, puts the fixture library in
// place (through a temporary name, as the real tool does); otherwise it writes the two logs only.
class ScriptWatcherTest : public ::testing::Test {
protected:
    ScriptWatcherTest() : world(true) {
        world.Source("Mover", "struct M {\npublic:\n publicFloat speed = 2.5f;\n};");
        QWMessageBoxClearRecord();
    }
    ~ScriptWatcherTest() override {
        while (Processes::Reap() != 0) // no build outlives the test folder
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QWMessageBoxClearRecord();
    }

    void Tool(bool succeeds) {
        std::string text = "#!/bin/sh\necho \"$1\" >> builds.txt\nmkdir -p \"Data/Scripts/dll/$1\"\n";
        if (succeeds)
            text += "cp '" + edtest::FixtureLibrary().string() +
                    "' \"Data/Scripts/dll/$1.partial\"\n"
                    "mv \"Data/Scripts/dll/$1.partial\" \"Data/Scripts/dll/$1.so\"\n";
        else
            text += "echo 'Mover.cpp:3: error: expected ;' > \"Data/Scripts/dll/$1/$1Compile.txt\"\n"
                    "echo 'nothing to link' > \"Data/Scripts/dll/$1/$1Link.txt\"\n";
        const fs::path tool = world.dir.Write("tool.sh", text);
        fs::permissions(tool, fs::perms::owner_all);
        Script::GetSettings().tool = tool.string();
    }
    std::string Builds() const { return world.dir.Read("builds.txt"); }
    // Waits for the tool to end, so that builds.txt is complete.
    static void WaitForTools() {
        while (Processes::Reap() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    edtest::ScriptWorld world;
};

const std::string kRule(170, '-');

TEST_F(ScriptWatcherTest, TwoEntitiesOfOneScriptStartOneBuildAndBothLoadIt) {
    Tool(true);
    Script& first = world.AddScript(1, "Mover");
    Script& second = world.AddScript(2, "Mover");
    EXPECT_FALSE(second.mBuilding) << "the first one builds for both";
    ASSERT_TRUE(world.FramesUntil([&] { return first.isValid() && second.isValid(); }));
    WaitForTools();
    EXPECT_EQ(Builds(), "Mover\n");
    EXPECT_FALSE(first.mBuilding);
    EXPECT_EQ(first.mOutput, "Mover Compiled and Linked Cleanly\n" + kRule + "\n");
    world.Frame();
    const std::string calls = edtest::FixtureCalls(*first.GetHProc());
    EXPECT_NE(calls.find("exit:1 init:1 update:1 "), std::string::npos) << calls;
    EXPECT_NE(calls.find("exit:2 init:2 update:2 "), std::string::npos) << calls;
}

TEST_F(ScriptWatcherTest, AnEditedSourceUnloadsBuildsAndReloadsWithoutANewInit) {
    Tool(true);
    world.Built("Mover");
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Mover.cpp", now - std::chrono::hours(2));
    Script& script = world.AddScript(1, "Mover");
    ASSERT_TRUE(script.isValid());
    EXPECT_FALSE(script.mBuilding) << "an up-to-date library is loaded without a build";
    world.Frame();
    const LibraryHandle before = *script.GetHProc();
    EXPECT_EQ(edtest::FixtureCalls(before), "exit:1 init:1 update:1 ");

    // Saved in the editor: the source is now newer than the library.
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Mover.cpp", now);
    fs::last_write_time(world.dir.Path() / "Data/Scripts/dll/Mover.so", now - std::chrono::hours(1));
    world.Frame();
    EXPECT_FALSE(ScriptLibraries::IsLoaded("Mover")) << "the old code is unloaded before the build";
    EXPECT_TRUE(script.mBuilding);
    // The frame that reloads the library also runs the script.
    ASSERT_TRUE(world.FramesUntil([&] { return script.isValid(); }));
    WaitForTools();
    EXPECT_EQ(Builds(), "Mover\n");
    EXPECT_EQ(edtest::FixtureCalls(*script.GetHProc()), "update:1 ") << "the reloaded object is not initialised";
}

TEST_F(ScriptWatcherTest, ABuildPastTheLimitIsReportedWithBothLogs) {
    Tool(false);
    Script::GetSettings().waitLimit = 0.5f;
    Script& script = world.AddScript(1, "Mover");
    ASSERT_TRUE(script.mBuilding);
    ASSERT_TRUE(world.FramesUntil([&] { return script.mFailed; }));
    EXPECT_FALSE(script.mBuilding);
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Compile Failed");
    EXPECT_EQ(boxes[0].text,
              "Mover Failed to Compile or Link. \nPlease view console for more information and try again.");
    EXPECT_EQ(script.mOutput,
              "Mover Compile: \nMover.cpp:3: error: expected ;\n\nMover Link: \nnothing to link\n\n" + kRule + "\n");
    for (int i = 0; i < 30; ++i)
        world.Frame();
    WaitForTools();
    EXPECT_EQ(Builds(), "Mover\n") << "a failed script waits for a manual rebuild";
    EXPECT_EQ(QWMessageBoxRecord().size(), 1u);
}

// A save made while the build runs is built too: the library written after it was built from the
// source before it.
TEST_F(ScriptWatcherTest, ASaveDuringABuildIsBuiltOnceThatBuildEnds) {
    // The tool notes the first line of the source it builds, then waits for "go" before it writes
    // the library.
    const fs::path tool =
        world.dir.Write("tool.sh", "#!/bin/sh\nhead -n 1 \"Data/Scripts/$1.cpp\" >> builds.txt\n"
                                   "i=0; while [ ! -e go ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                                   "cp '" +
                                       edtest::FixtureLibrary().string() +
                                       "' \"Data/Scripts/dll/$1.partial\"\n"
                                       "mv \"Data/Scripts/dll/$1.partial\" \"Data/Scripts/dll/$1.so\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    Script::GetSettings().tool = tool.string();
    world.Source("Mover", "// first save\nstruct M {};");
    Script& script = world.AddScript(1, "Mover");
    ASSERT_TRUE(script.mBuilding);
    ASSERT_TRUE(world.FramesUntil([&] { return Builds() == "// first save\n"; }, 10.0));

    world.Source("Mover", "// second save\nstruct M {};");
    world.dir.Write("go", "");
    EXPECT_TRUE(world.FramesUntil(
        [&] { return Builds() == "// first save\n// second save\n" && script.isValid() && !script.mBuilding; }, 10.0))
        << Builds();
    for (int i = 0; i < 30; ++i)
        world.Frame();
    WaitForTools();
    EXPECT_EQ(Builds(), "// first save\n// second save\n") << "the second save is built once";
    EXPECT_TRUE(script.isValid());
}

// A script read in the game has no library and no build; the game reports it after the wait. Once
// the editor is attached (the grave key in a level played into), the editor builds it without a save.
TEST_F(ScriptWatcherTest, AScriptReadInTheGameIsBuiltOnceTheEditorIsAttached) {
    Tool(true);
    Script::GetSettings().waitLimit = 0.2f;
    world.sys.GetGuiLayer() = nullptr;
    QWEngine::editor = false;
    Script& script = world.AddScript(1, "Mover");
    EXPECT_FALSE(script.mBuilding) << "the game builds nothing";
    ASSERT_TRUE(world.FramesUntil([&] { return script.mFailed; }, 5.0));
    EXPECT_EQ(QWMessageBoxRecord().size(), 1u);

    world.sys.GetGuiLayer() = &world.gui;
    QWEngine::editor = true;
    EXPECT_TRUE(world.FramesUntil([&] { return script.isValid() && !script.mBuilding; }, 10.0))
        << "failed " << script.mFailed << ", building " << script.mBuilding;
    for (int i = 0; i < 30; ++i)
        world.Frame();
    WaitForTools();
    EXPECT_EQ(Builds(), "Mover\n") << "one build, with no save";
    EXPECT_FALSE(script.mFailed);
    EXPECT_EQ(script.mOutput, "Mover Compiled and Linked Cleanly\n" + kRule + "\n");
}

// A save in the same second as the library is newer than it.
TEST_F(ScriptWatcherTest, ASaveInTheSecondOfTheLibraryIsNewerThanIt) {
    world.Built("Mover");
    const auto second =
        std::chrono::time_point_cast<std::chrono::seconds>(fs::file_time_type::clock::now()) - std::chrono::hours(1);
    fs::last_write_time(world.dir.Path() / "Data/Scripts/dll/Mover.so", second + std::chrono::milliseconds(200));
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Mover.cpp", second + std::chrono::milliseconds(700));
    Script script(1);
    EXPECT_TRUE(script.OutOfDate("Mover", false));
    fs::last_write_time(world.dir.Path() / "Data/Scripts/Mover.cpp", second + std::chrono::milliseconds(100));
    EXPECT_FALSE(script.OutOfDate("Mover", false));
}

TEST(Processes, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd(dir.Path());
    const pid_t pid = Processes::Spawn({"/bin/touch", "a;touch b", "$(touch c)"});
    ASSERT_GT(pid, 0);
    while (Processes::Reap() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(fs::exists(dir.Path() / "a;touch b"));
    EXPECT_TRUE(fs::exists(dir.Path() / "$(touch c)"));
    EXPECT_FALSE(fs::exists(dir.Path() / "b"));
    EXPECT_FALSE(fs::exists(dir.Path() / "c"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Processes::Spawn({"./no-such-tool", "x"}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no-such-tool"), std::string::npos);
}

} // namespace

/*
 * Tests the inspector view of a script component: attaching by a dropped source, refusing other
 * files, removing, rebuilding and opening the source. Most tests use copies of one prebuilt
 * fixture library under two script names, so scripts are told apart by name and by the variables
 * read from their sources. Small shell scripts stand in for the opener and, in one test, the build
 * tool, and log their first argument for checking. Launches run as separate processes, so tests
 * poll for their end before they read the logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ComponentViewsFixture.h"
#include "editor/ContentBrowserPannel.h"
#include "ScriptWorld.h"
#include "editor/FileOpener.h"
#include "editor/Processes.h"
#include "editor/Script.h"
#include "editor/ScriptLibraries.h"

namespace fs = std::filesystem;

namespace {

using Variables = std::map<std::string, float>;

// Two script sources, Mover (speed 2.5) and Jumper (height 4), both built as the fixture library; no
// build runs unless a test starts one.
class ScriptViewTest : public viewtest::ComponentViewsTest {
protected:
    // The sources and the library folder must exist before a script is attached, because attaching
    // reads the variables from the source and loads the library.
    void SetUp() override {
        ComponentViewsTest::SetUp();
        editor.dir.Write("Data/Scripts/Mover.cpp", "struct M {\npublic:\n publicFloat speed = 2.5f;\n};");
        editor.dir.Write("Data/Scripts/Jumper.cpp", "struct J {\npublic:\n publicFloat height = 4.0f;\n};");
        fs::create_directories(editor.dir.Path() / "Data/Scripts/dll");
        // Each copy lies at the path where that script's library is looked up, so both load
        // without a build.
        for (const char* name : {"Mover", "Jumper"})
            fs::copy_file(edtest::FixtureLibrary(), editor.dir.Path() / ScriptLibraries::LibraryPath(name));
        Script::GetSettings().buildPauseMs = 0;
    }
    // Child processes are waited for first, as they may still write into the test's directory. The
    // opener, the script settings and the editor flag are global and would otherwise carry over to
    // the next test.
    void TearDown() override {
        while (Processes::Reap() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        FileOpener::SetProgram("");
        Script::GetSettings() = Script::Settings();
        QWEngine::editor = false;
        ComponentViewsTest::TearDown();
    }

    // The fixture has already registered its own entity, so only other ids are entered in the
    // manager first, under a name such as "Crate 2" that is unique by its id.
    Script& Attached(unsigned id, const std::string& name) {
        if (id != entity)
            store->EManager().Add(id, "Crate " + std::to_string(id), std::string_view());
        return qwtest::AddFromJson<Script>(*store, id, R"({"name": ")" + name + "\"}");
    }
    // An executable that appends its arguments to `log` and exits with `status`.
    fs::path Program(const std::string& name, const std::string& log, int status) {
        // The script appends instead of overwriting, so each launch leaves one line and a second
        // launch would show up in the log.
        const fs::path path =
            editor.dir.Write(name, "#!/bin/sh\necho \"$1\" >> '" + (editor.dir.Path() / log).string() + "'\nexit " +
                                       std::to_string(status) + "\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // Editor frames until every launch of the opener has ended.
    void WaitForOpener() {
        // Gives up after 500 rounds of at least 10 ms, about five seconds. The assertion below
        // then fails the test but returns only from this helper.
        for (int i = 0; i < 500 && FileOpener::Pending() != 0; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(FileOpener::Pending(), 0u);
    }
};

TEST_F(ScriptViewTest, DroppedSourceAttachesAndUndoReattachesTheOldScriptWithItsVariables) {
    Script& script = Attached(entity, "Mover");
    ASSERT_TRUE(script.isValid());
    // 7 differs from the 2.5 in the source, so getting 7 back after the undo proves that the
    // edited value was kept and not read again from the file.
    script.mVars["speed"] = 7.0f;

    DropOn("Jumper.cpp", Id("Script", {"Mover"}));
    EXPECT_EQ(script.mName, "Jumper");
    // The whole map is compared: "speed" must be gone, not just joined by "height".
    EXPECT_EQ(script.mVars, (Variables{{"height", 4.0f}}));
    EXPECT_TRUE(script.isValid());
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 0) << "the old library is let go through the registry";
    EXPECT_EQ(Labels(), std::vector<std::string>{"Attatch Script"});

    ChangeLog::Undo();
    EXPECT_EQ(script.mName, "Mover");
    EXPECT_EQ(script.mVars, (Variables{{"speed", 7.0f}}));
    EXPECT_TRUE(script.isValid());
    // The undo must also release the library it replaces, so Jumper's count returns from one to
    // zero.
    EXPECT_EQ(ScriptLibraries::LoadCount("Jumper"), 0);
    ChangeLog::Redo();
    EXPECT_EQ(script.mName, "Jumper");
    EXPECT_EQ(script.mVars, (Variables{{"height", 4.0f}}));

    // The same script again changes nothing.
    DropOn("Jumper.cpp", Id("Script", {"Jumper"}));
    // Still the one entry from the first drop; a second would cost the user an undo step that does
    // nothing.
    EXPECT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(script.mVars, (Variables{{"height", 4.0f}}));
}

TEST_F(ScriptViewTest, DropsOfOtherFilesAreRefused) {
    Script& script = Attached(entity, "Mover");
    struct Case {
        const char* file;
        const char* line;
    };
    // The first three have the right extension but a refused name, and are reported as text. The
    // last has a null line because it is reported by a message box instead, the single one
    // expected at the end.
    const Case kCases[] = {
        {"bad-name.cpp", "Script: \"bad-name.cpp\" is refused: a script name has letters, digits and '_' only"},
        {"New Script.cpp", "Script: \"New Script.cpp\" is refused: a script name has letters, digits and '_' only"},
        {"../Scripts/Jumper.cpp", "Script: \"../Scripts/Jumper.cpp\" is refused: only a plain file name"},
        {"Jumper.txt", nullptr},
    };
    for (const Case& c : kCases) {
        // Emptied for each case, so a line from an earlier refusal cannot satisfy the search.
        editor.Host().mConsole.clear();
        testing::internal::CaptureStdout();
        DropOn(c.file, Id("Script", {"Mover"}));
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.line != nullptr) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            // The console says why, too.
            EXPECT_NE(editor.Host().mConsole.find(c.line), std::string::npos) << editor.Host().mConsole;
        }
        EXPECT_EQ(script.mName, "Mover") << c.file;
    }
    EXPECT_TRUE(Labels().empty());
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The file type you submitted was not a .cpp\nPlease try again");
}

TEST_F(ScriptViewTest, RemoveDetachesAndRecompileRebuildsEveryScriptOfThatNameOnce) {
    Script& mover = Attached(entity, "Mover");
    Script& other = Attached(store->EManager().Create(), "Mover");
    Script& jumper = Attached(store->EManager().Create(), "Jumper");
    // Both Movers share one library, and the count tells how many scripts hold it: two here, one
    // after the removal.
    ASSERT_EQ(ScriptLibraries::LoadCount("Mover"), 2);

    Press(Id("Script", {"Remove"}));
    EXPECT_TRUE(mover.mName.empty());
    EXPECT_TRUE(mover.mVars.empty());
    EXPECT_FALSE(mover.isValid());
    EXPECT_EQ(ScriptLibraries::LoadCount("Mover"), 1) << "one release, the other user keeps its load";

    // The other Mover is viewed; its rebuild takes every Mover along, with one build.
    Select(other.ID());
    // This tool only logs the name it is given and reports success; nothing is compiled.
    Script::GetSettings().tool = Program("tool.sh", "builds.txt", 0).string();
    // Old text is put in so that the check below can show that starting a rebuild empties the
    // console.
    editor.Host().mConsole = "an old report\n";
    Press(Id("Script", {"Recompile"}));
    EXPECT_TRUE(other.mBuilding);
    EXPECT_FALSE(jumper.mBuilding);
    EXPECT_FALSE(mover.mBuilding) << "a detached script has no name to build";
    EXPECT_TRUE(editor.Host().mConsole.empty());
    // The remaining load is given up as soon as the rebuild starts, not when it ends.
    EXPECT_FALSE(ScriptLibraries::IsLoaded("Mover"));
    EXPECT_FALSE(Drawn(Id("Script", {"Recompile"}))) << "no second rebuild while one runs";
    while (Processes::Reap() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Read only after the processes have ended; a second build would have added another line.
    EXPECT_EQ(editor.dir.Read("builds.txt"), "Mover\n");
}

// "Create Script" in the content browser makes a script under a script name; dropped on a Script,
// it attaches as it is named, and the build tool builds it into a library that loads and runs.
TEST_F(ScriptViewTest, ACreatedScriptAttachesAsItIsNamedAndBuilds) {
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Scripts");
    // Two in a row force a name clash, which is settled by a number: NewScript, then NewScript1.
    ASSERT_TRUE(browser.CreateScript());
    ASSERT_TRUE(browser.CreateScript());
    const std::vector<std::string> names = browser.VisibleNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "NewScript.cpp"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "NewScript1.cpp"), names.end());
    // The blank after the name makes this match the complete class name, so a longer one such as
    // NewScript10 would not pass.
    EXPECT_NE(editor.dir.Read("Data/Scripts/NewScript1.cpp").find("class NewScript1 "), std::string::npos)
        << "each script's class is its own";

    Script& script = Attached(entity, "Mover");
    // Both settings come before the drop, because the drop itself starts the build.
    QWEngine::editor = true;
    Script::GetSettings().waitLimit = 1e9f;
    DropOn("NewScript1.cpp", Id("Script", {"Mover"}));
    EXPECT_EQ(script.mName, "NewScript1");
    // The value comes from the created source; Mover's would have been 2.5.
    EXPECT_EQ(script.mVars, (Variables{{"speed", 1.0f}}));
    EXPECT_EQ(Labels(), std::vector<std::string>{"Attatch Script"});
    ASSERT_TRUE(script.mBuilding);
    // The build advances through the scene updates. The loop ends as soon as the script is valid
    // or has failed, and otherwise after 12000 rounds of 10 ms, at least two minutes, since a real
    // compiler runs here.
    for (int i = 0; i < 12000 && !script.isValid() && !script.mFailed; ++i) {
        editor.scenes.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On failure the compile and link reports are printed, as they are the only trace of what the
    // build tool said.
    ASSERT_TRUE(script.isValid()) << editor.dir.Read("Data/Scripts/dll/NewScript1/NewScript1Compile.txt")
                                  << editor.dir.Read("Data/Scripts/dll/NewScript1/NewScript1Link.txt");
    EXPECT_NE(script.ScriptObject(), nullptr);
}

TEST_F(ScriptViewTest, OpenHandsTheSourceToTheOpenerAndAFailedLaunchIsShown) {
    Attached(entity, "Mover");
    // Exit status 1 makes the launch count as failed, though the path has been logged by then.
    FileOpener::SetProgram(Program("opener.sh", "opened.txt", 1).string());
    // The button labelled with the script's name is both the drop target and, when pressed, the
    // way to open the source.
    Press(Id("Script", {"Mover"}));
    WaitForOpener();
    const std::string opened = editor.dir.Read("opened.txt");
    // The path reaches the opener absolute, with the "./" kept inside; the newline is echo's.
    EXPECT_EQ(opened, (fs::absolute(editor.dir.Path()) / "./Data/Scripts/Mover.cpp").string() + "\n");
    const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Failed to Launch");
}

} // namespace

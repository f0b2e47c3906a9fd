#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <rapidjson/document.h>

#include "SceneViewFixture.h"
#include "ScriptWorld.h"
#include "platform/MessageBox.h"
#include "editor/Processes.h"
#include "editor/Script.h"

namespace fs = std::filesystem;
using edtest::SceneViewTest;

namespace {

// The editor over a package with one layer "Meadow" whose entity "Tree" has the script "Mover", and
// a build tool that waits for the file "go", writes a compile log in UTF-8 (as the compiler writes
// its quotes) and fails.
class ScriptFailureTest : public SceneViewTest {
protected:
    static constexpr const char* kError = "Mover.cpp:3:2: error: \xE2\x80\x98speed\xE2\x80\x99 was not declared";

    void SetUp() override {
        SceneViewTest::SetUp();
        QWMessageBoxClearRecord();
        QWEngine::editor = true;
        Script::Settings& settings = Script::GetSettings();
        settings.buildPauseMs = 0;
        settings.clock = &edtest::HeadlessEditor::Clock;
        const fs::path tool = editor.dir.Write(
            "tool.sh", std::string("#!/bin/sh\necho \"$1\" >> builds.txt\nmkdir -p \"Data/Scripts/dll/$1\"\n"
                                   "while [ ! -e go ]; do sleep 0.02; done\n"
                                   "printf '%s\\n' '") +
                           kError +
                           "' > \"Data/Scripts/dll/$1/$1Compile.txt\"\n"
                           "echo 'Compile failed' > \"Data/Scripts/dll/$1/$1Link.txt\"\nexit 1\n");
        fs::permissions(tool, fs::perms::owner_all);
        settings.tool = tool.string();
        editor.dir.Write("Data/Scripts/Mover.cpp", "struct M {\npublic:\n publicFloat speed = 2.5f;\n};");
        LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    }
    void TearDown() override {
        Release();
        while (Processes::Reap() != 0) // no build outlives the test folder
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QWEngine::editor = false;
        Script::GetSettings() = Script::Settings();
        QWMessageBoxClearRecord();
        SceneViewTest::TearDown();
    }

    // The script of "Tree" in the current "Meadow", read as a layer file gives it; null when none.
    Script* TreeScript() {
        Scene* layer = editor.scenes.GetScene("Meadow");
        ECS* store = layer != nullptr ? layer->GetECS() : nullptr;
        const unsigned tree = store != nullptr ? store->EManager().GetIDByName("Tree") : 0;
        auto* scripts = tree != 0 ? store->FindComponentManager<Script>() : nullptr;
        return scripts != nullptr ? scripts->Find(tree) : nullptr;
    }
    Script& AttachScript() {
        ECS& store = *editor.scenes.GetScene("Meadow")->GetECS();
        const unsigned tree = store.EManager().GetIDByName("Tree");
        store.EManager().Add(tree, "Tree", std::string(Script::TypeName()));
        Script& script = store.AddComponent<Script>(tree);
        rapidjson::Document json;
        json.Parse(R"({"name": "Mover"})");
        script.Read(json);
        return script;
    }
    // Lets the build tool end.
    void Release() { editor.dir.Write("go", ""); }
    // Editor frames with the scene manager's update, as the engine runs them, until `done` holds or
    // `seconds` of real time have passed.
    template <class Done>
    bool FramesUntil(Done done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            editor.scenes.Update();
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool ConsoleHas(const std::string& text) { return editor.Host().mConsole.find(text) != std::string::npos; }
};

// The failure is reported once the tool ends, not after the wait limit: the console shows the log
// as the compiler wrote it, and the message box tells the user. Play and Stop, called as the system
// module calls them, run while it builds.
TEST_F(ScriptFailureTest, AFailedBuildIsReportedWhenItsToolEndsWithItsLogInTheConsole) {
    ASSERT_TRUE(AttachScript().mBuilding);
    Frame(InView());
    EXPECT_TRUE(View().mScriptsRebuilding);

    View().Play();
    EXPECT_FALSE(Time::IsFrozen()) << "Play works while a script builds";
    editor.scenes.Update();
    Frame();
    testing::internal::CaptureStdout();
    View().StopPlay();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Time::IsFrozen()) << "Stop works while a script builds";
    ASSERT_NE(TreeScript(), nullptr);

    Release();
    const double start = edtest::HeadlessEditor::Now();
    ASSERT_TRUE(FramesUntil([&] { return ConsoleHas("Mover Compile: \n"); }, 15.0)) << editor.Host().mConsole;
    EXPECT_LT(edtest::HeadlessEditor::Now() - start, 3.0) << "reported when the tool ends, not at the wait limit";
    EXPECT_TRUE(ConsoleHas(std::string("Mover Compile: \n") + kError + "\n")) << editor.Host().mConsole;
    EXPECT_TRUE(ConsoleHas("Mover Link: \nCompile failed\n")) << editor.Host().mConsole;
    ASSERT_EQ(QWMessageBoxRecord().size(), 1u);
    EXPECT_EQ(QWMessageBoxRecord()[0].caption, "Compile Failed");
    EXPECT_TRUE(TreeScript()->mFailed);
    EXPECT_FALSE(View().mScriptsRebuilding);
    EXPECT_EQ(editor.dir.Read("builds.txt"), "Mover\n") << "Stop started no second build of the name";
}

// A save after a failed build starts a new build; without a save nothing is built again.
TEST_F(ScriptFailureTest, ASaveAfterAFailedBuildStartsANewBuild) {
    AttachScript();
    Release();
    ASSERT_TRUE(FramesUntil([&] { return TreeScript()->mFailed; }, 15.0));
    for (int i = 0; i < 20; ++i) {
        editor.scenes.Update();
        Frame();
    }
    EXPECT_EQ(editor.dir.Read("builds.txt"), "Mover\n") << "no save, no build";

    editor.dir.Write("Data/Scripts/Mover.cpp", "struct M {\npublic:\n publicFloat speed = 3.5f;\n};");
    ASSERT_TRUE(FramesUntil([&] { return editor.dir.Read("builds.txt") == "Mover\nMover\n"; }, 5.0))
        << "the save started a build";
    EXPECT_FALSE(TreeScript()->mFailed);
    EXPECT_FLOAT_EQ(TreeScript()->mVars["speed"], 3.5f) << "the saved source was read";
    ASSERT_TRUE(FramesUntil([&] { return TreeScript()->mFailed; }, 15.0)) << "and reported again";
}

// The "Compile Failed" box closes by itself once a later build of the script succeeds: the modal box
// no longer stands between the designer and the menus.
TEST_F(ScriptFailureTest, TheFailureBoxClosesWhenALaterBuildSucceeds) {
    AttachScript();
    Release();
    ASSERT_TRUE(FramesUntil([&] { return TreeScript()->mFailed; }, 15.0));
    Frame();
    Frame();
    ImGuiWindow* box = ImGui::FindWindowByName("Compile Failed");
    ASSERT_TRUE(box != nullptr && box->Active) << "the failure is shown";

    // The designer mends the script; the tool now builds it.
    const fs::path tool = editor.dir.Write(
        "tool.sh",
        "#!/bin/sh\necho \"$1\" >> builds.txt\ncp '" + edtest::FixtureLibrary().string() +
            "' \"Data/Scripts/dll/$1.partial\"\nmv \"Data/Scripts/dll/$1.partial\" \"Data/Scripts/dll/$1.so\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    editor.dir.Write("Data/Scripts/Mover.cpp", "struct M {\npublic:\n publicFloat speed = 3.5f;\n};");
    ASSERT_TRUE(FramesUntil([&] { return TreeScript()->isValid(); }, 15.0));
    Frame();
    Frame();
    box = ImGui::FindWindowByName("Compile Failed");
    EXPECT_TRUE(box == nullptr || !box->Active) << "the box closed without a click";
    EXPECT_TRUE(ConsoleHas("Mover Compiled and Linked Cleanly")) << editor.Host().mConsole;
}

// A build that leaves a folder where its library goes loads nothing: the console says why.
TEST_F(ScriptFailureTest, TheConsoleSaysWhyABuiltScriptDidNotLoad) {
    const fs::path tool = editor.dir.Write(
        "tool.sh", "#!/bin/sh\nmkdir -p \"Data/Scripts/dll/$1/x\" \"Data/Scripts/dll/$1.so/$1.partial.so\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    testing::internal::CaptureStdout();
    AttachScript();
    const bool failed = FramesUntil([&] { return TreeScript()->mFailed; }, 15.0);
    Frame();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(ConsoleHas("Mover not loaded: ./Data/Scripts/dll/Mover.so is not a file")) << editor.Host().mConsole;
}

} // namespace

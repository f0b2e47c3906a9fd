#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "editor/HierarchyPannel.h"
#include "support/LogCapture.h"

using edtest::ShippedEditorTest;

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PackageNames : public ShippedEditorTest {};

} // namespace

// A package that the game's code switches to by name is not renamed: one line says which code names
// it, and no file changes. Renamed, the CREDITS button and the ending would switch to a missing file.
TEST_F(PackageNames, APackageTheCodeSwitchesToIsNotRenamed) {
    Open("Credits");
    const std::string list = FileText("Data/Scenes/paths.json");
    const std::vector<std::string> listed = editor.scenes.ScenePackages();
    struct Case {
        const char* package;
        const char* by;
    };
    const Case cases[] = {
        {"Credits", "the menu's CREDITS button (GoToCredits), the ending's take-over sequence (Action_TakeOver)"},
        {"Main Menu", "the main-menu buttons (ToMainMenu, GoToMainMenu)"},
        {"Throne Room", "the boss fight's retry button (RestartBossFight)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        editor.Host().mSelectedPackageName = c.package;
        Frame();
        const std::string file = FileText(PackageFile(c.package));
        ASSERT_FALSE(file.empty());
        const std::string to = std::string(c.package) + "Xy";
        qwtest::LogCapture logCapture;
        Type("Scene Hierarchy", "##renamebox", to, true);
        Frame();
        const std::string out = logCapture.Take();
        EXPECT_TRUE(Has(out, "Package not renamed: \"" + std::string(c.package) + "\" to \"" + to +
                                 "\": the game's code switches to \"" + c.package + "\" by name: " + c.by))
            << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(FileText(PackageFile(c.package)), file);
        EXPECT_FALSE(fs::exists(editor.dir.Path() / PackageFile(to)));
        EXPECT_EQ(FileText("Data/Scenes/paths.json"), list);
        EXPECT_EQ(editor.scenes.ScenePackages(), listed);
        EXPECT_EQ(editor.Host().mSelectedPackageName, c.package);
    }
    EXPECT_EQ(editor.scenes.GetCurrent(), "Credits");
}

// A package that content files name is renamed only once the question listing them is answered
// Rename; the package list, which the rename writes itself, is not listed.
TEST_F(PackageNames, APackageContentNamesIsRenamedAfterTheQuestion) {
    // The splash screen sent on to Level Two in place of the title screen.
    const std::string splash = "Data/Scenes/Layers/Splash Screen.qws";
    std::string text = FileText(splash);
    const std::string next = "\"NextScenePKG\": \"Main Menu\"";
    ASSERT_TRUE(Has(text, next));
    text.replace(text.find(next), next.size(), "\"NextScenePKG\": \"Level Two\"");
    editor.dir.Write(splash, text);
    Open("Level Two");
    editor.Host().mSelectedPackageName = "Level Two";
    Frame();
    const std::string package = FileText(PackageFile("Level Two"));

    for (const char* answer : {"Cancel", "Rename"}) {
        SCOPED_TRACE(answer);
        const size_t asked = QWMessageBoxRecord().size();
        Type("Scene Hierarchy", "##renamebox", "Level Deux", true);
        ASSERT_EQ(QWMessageBoxRecord().size(), asked + 1);
        const MessageBoxRecord box = QWMessageBoxRecord().back();
        EXPECT_EQ(box.caption, HierarchyPannel::kRenameCaption);
        EXPECT_TRUE(Has(box.text, "Rename the package \"Level Two\" to \"Level Deux\"?")) << box.text;
        EXPECT_TRUE(Has(box.text, "1 content file names \"Level Two\"")) << box.text;
        EXPECT_TRUE(Has(box.text, "Scenes/Layers/Splash Screen.qws")) << box.text;
        EXPECT_FALSE(Has(box.text, "paths.json")) << box.text;
        EXPECT_EQ(FileText(PackageFile("Level Two")), package) << "nothing is renamed before the answer";
        EXPECT_FALSE(fs::exists(editor.dir.Path() / PackageFile("Level Deux")));
        ASSERT_TRUE(AnswerQuestion(HierarchyPannel::kRenameCaption, answer));
    }
    EXPECT_FALSE(fs::exists(editor.dir.Path() / PackageFile("Level Two")));
    EXPECT_EQ(FileText(PackageFile("Level Deux")), package);
    EXPECT_EQ(editor.scenes.GetCurrent(), "Level Deux");
    EXPECT_EQ(editor.Host().mSelectedPackageName, "Level Deux");
    const std::vector<std::string> listed = ScenePackage::ReadPackageList();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Level Deux"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Level Two"), listed.end());
}

// A layer renamed in Level One keeps its old file while other packages name it, and the line says
// which: all of them, listed or loaded by name.
TEST_F(PackageNames, TheKeptLayerLineNamesEveryPackageThatNamesIt) {
    Open("Level One");
    const std::vector<std::string> layers = LayerNames();
    const auto at = std::find(layers.begin(), layers.end(), "InGame UI");
    ASSERT_NE(at, layers.end());
    Click(Row("Layers", static_cast<int>(at - layers.begin())));
    Type("Layers", "##scenenamebox", "InGame UI Renamed", true);
    const std::vector<std::string> renamed = LayerNames();
    ASSERT_NE(std::find(renamed.begin(), renamed.end(), "InGame UI Renamed"), renamed.end());
    qwtest::LogCapture logCapture;
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string out = logCapture.Take();
    EXPECT_TRUE(Has(out, "Layer renamed: ./Data/Scenes/Layers/InGame UI.qws is kept, the packages Level Two, "
                         "Throne Room and Sandbox name it"))
        << out;
    EXPECT_TRUE(fs::exists(editor.dir.Path() / LayerFile("InGame UI")));
    EXPECT_TRUE(fs::exists(editor.dir.Path() / LayerFile("InGame UI Renamed")));
}

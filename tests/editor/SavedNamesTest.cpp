#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ShippedEditorFixture.h"
#include "core/JsonHelper.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

using edtest::ShippedEditorTest;

class SavedNamesTest : public ShippedEditorTest {
protected:
    // The files of the layers folder.
    std::vector<std::string> LayerFiles() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(editor.dir.Path() / "Data/Scenes/Layers"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The "path" of each entry of a package file's list.
    std::vector<std::string> PackageLayers(const std::string& package) {
        rapidjson::Document doc;
        doc.Parse(FileText(PackageFile(package)).c_str());
        std::vector<std::string> names;
        for (const auto& entry : doc["list"].GetArray())
            names.push_back(JsonHelper::GetString(entry, "path"));
        return names;
    }
};

} // namespace

// "Level One UI" renamed to "Level One HUD", then the field layer selected and Ctrl+S: the package
// names the HUD layer only together with its file, written with the UI layer's entities.
TEST_F(SavedNamesTest, CtrlSAfterALayerRenameWritesTheRenamedLayerWithThePackage) {
    Open("Level One");
    ASSERT_EQ(LayerNames()[2], "Level One UI");
    const std::string ui = FileText(LayerFile("Level One UI"));
    Click(Row("Layers", 2));
    Type("Layers", "##scenenamebox", "Level One HUD", true);
    ASSERT_EQ(LayerNames()[2], "Level One HUD");
    Click(Row("Layers", 1));
    ASSERT_EQ(editor.Host().mSelectedLayerName, "Level One Field");
    qwtest::LogCapture logCapture;
    SaveWithCtrlS();
    const std::string out = logCapture.Take();

    EXPECT_EQ(PackageLayers("Level One")[2], "Level One HUD") << out;
    ASSERT_TRUE(fs::exists(editor.dir.Path() / LayerFile("Level One HUD"))) << out;
    EXPECT_EQ(FileText(LayerFile("Level One HUD")), ui);
    // The file moved with the rename: no other package names the old layer.
    EXPECT_FALSE(fs::exists(editor.dir.Path() / LayerFile("Level One UI")));
    EXPECT_TRUE(editor.scenes.Saving().UnsavedFiles().empty());
}

// A layer file missing when Level One loads is said in the console; "Save Scene" then neither writes
// an empty layer in its place nor a package that names a file it did not write.
TEST_F(SavedNamesTest, ALayerFileMissingAtLoadIsReportedAndNeverWrittenEmpty) {
    fs::remove(editor.dir.Path() / LayerFile("Level One UI"));
    const std::string package = FileText(PackageFile("Level One"));
    Open("Level One");
    EXPECT_NE(editor.Host().mConsole.find("Layer not read: cannot open ./Data/Scenes/Layers/Level One UI.qws"),
              std::string::npos)
        << editor.Host().mConsole;
    // Renamed as well: the package would name a file neither there nor written.
    Click(Row("Layers", 2));
    Type("Layers", "##scenenamebox", "Level One HUD", true);
    editor.Host().mConsole.clear();
    qwtest::LogCapture logCapture;
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string out = logCapture.Take();

    EXPECT_FALSE(fs::exists(editor.dir.Path() / LayerFile("Level One UI")));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / LayerFile("Level One HUD")));
    EXPECT_EQ(FileText(PackageFile("Level One")), package);
    EXPECT_NE(editor.Host().mConsole.find("did not load"), std::string::npos) << editor.Host().mConsole;
    EXPECT_NE(out.find("Package not saved"), std::string::npos) << out;
}

// Names with a control character, read from the shipped Level One and given in the editor: each is
// refused with one line, and no save makes a file of a cut or broken name or turns an entity into
// the player.
TEST_F(SavedNamesTest, NamesWithControlCharactersAreRefusedWhenReadAndWhenSaved) {
    std::string package = FileText(PackageFile("Level One"));
    package.insert(package.find('[') + 1, R"({"path": "nul\u0000cut", "active": 1, "main game": 0},)");
    editor.dir.Write(PackageFile("Level One"), package);
    std::string field = FileText(LayerFile("Level One Field"));
    field.insert(field.find('[') + 1, R"({"name": "Imp", "archetype": "Player\u0000x"},)");
    editor.dir.Write(LayerFile("Level One Field"), field);
    const std::vector<std::string> files = LayerFiles();

    const std::string read = Open("Level One");
    EXPECT_NE(read.find("Layer not read: invalid layer name \"nul\\u0000cut\""), std::string::npos) << read;
    EXPECT_NE(read.find("Archetype name rejected: Player\\u0000x"), std::string::npos) << read;
    ECS& store = *editor.scenes.GetScene("Level One Field")->GetECS();
    ASSERT_NE(store.EManager().GetIDByName("Imp"), 0u);

    // A layer given a name with a line break.
    editor.scenes.GetSceneList().back()->AddName("new\nline");
    qwtest::LogCapture logCapture;
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string saved = logCapture.Take();
    EXPECT_NE(saved.find("Layer not saved: invalid layer name \"new\\u000aline\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Layer not saved: invalid layer name \"nul\\u0000cut\""), std::string::npos) << saved;
    EXPECT_EQ(LayerFiles(), files);
    // The package still names the layers it named: it is not written while it would name files that
    // are not there.
    EXPECT_EQ(FileText(PackageFile("Level One")), package);
    rapidjson::Document doc;
    doc.Parse(FileText(LayerFile("Level One Field")).c_str());
    for (const auto& entity : doc["list"].GetArray())
        if (JsonHelper::GetString(entity, "name") == "Imp") {
            EXPECT_NE(JsonHelper::GetString(entity, "archetype"), "Player");
        }
}

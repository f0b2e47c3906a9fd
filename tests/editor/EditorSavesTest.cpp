#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ShippedEditorFixture.h"
#include "core/JsonHelper.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ExitGuard.h"
#include "support/LogCapture.h"

using edtest::HasEntity;
using edtest::ShippedEditorTest;

namespace {

constexpr int kEnter = 257;

// The strings under `key` of each entry of a file's "list", in file order: the entity names of a
// layer file ("name"), the layer names of a package file ("path").
std::vector<std::string> ListStrings(const std::string& text, const char* key) {
    std::vector<std::string> names;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    const rapidjson::Value* list = doc.HasParseError() ? nullptr : JsonHelper::GetArray(doc, "list");
    if (list != nullptr)
        for (const rapidjson::Value& entry : list->GetArray())
            names.push_back(JsonHelper::GetString(entry, key));
    return names;
}
std::vector<std::string> EntityNames(const std::string& text) { return ListStrings(text, "name"); }
std::vector<std::string> PackageLayers(const std::string& text) { return ListStrings(text, "path"); }

size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

class PlayStopKeepsEdits : public ShippedEditorTest {};

enum class Save { LayerButton, CtrlS, SaveScene, Autosave };
struct SaveCase {
    const char* name;
    const char* file;  // the damaged file, relative to the copy's root
    const char* layer; // the layer selected before the save, or ""
    Save save;
};
class UnloadedNeverSaved : public ShippedEditorTest, public ::testing::WithParamInterface<SaveCase> {};

} // namespace

// Level One edited in the "Layers" window (a layer renamed, a layer added with an entity, a layer
// deleted), played and stopped: the edited package comes back as it was, no play copy stays on disk,
// and "Save Scene" then writes each layer once, under its edited name, with its entities.
TEST_F(PlayStopKeepsEdits, RenamedAddedAndDeletedLayersSurvivePlayAndSave) {
    Open("Level One");
    ASSERT_EQ(editor.scenes.GetCurrent(), "Level One");
    const std::vector<std::string> shipped = LayerNames();
    ASSERT_EQ(shipped.front(), "Level One Scenery");
    ASSERT_EQ(Count(shipped, "Menu Backdrop"), 1u);
    const std::string sceneryFile = FileText(LayerFile("Level One Scenery"));
    const std::string backdropFile = FileText(LayerFile("Menu Backdrop"));
    const std::vector<std::string> sceneryEntities = EntityNames(sceneryFile);
    ASSERT_FALSE(sceneryEntities.empty());

    // Rename the first layer.
    Click(Row("Layers", 0));
    Type("Layers", "##scenenamebox", "Level One Hills", true);
    ASSERT_EQ(LayerNames().front(), "Level One Hills");
    // A new layer with an entity of its own.
    Press("Layers", {}, "New Layer");
    Scene* added = editor.scenes.GetSceneList().back();
    ASSERT_EQ(added->GetName(), "New Scene");
    ECS& store = *added->GetECS();
    const unsigned rock = store.EManager().Create();
    store.EManager().Add(rock, "Rock", Transform::TypeName());
    store.AddComponent<Transform>(rock).Translation() = vector2D(12.0f, 34.0f);
    // Delete "Menu Backdrop".
    const auto at = std::find(shipped.begin(), shipped.end(), "Menu Backdrop") - shipped.begin();
    ContextMenu(Row("Layers", static_cast<int>(at)), "Delete Layer");
    ASSERT_EQ(Count(LayerNames(), "Menu Backdrop"), 0u);
    const std::vector<std::string> edited = LayerNames();

    qwtest::LogCapture logCapture;
    View().Play();
    ASSERT_FALSE(Time::IsFrozen());
    for (int frame = 0; frame < 30; ++frame) {
        editor.scenes.Update();
        Frame();
    }
    View().StopPlay();
    FinishSwitch();
    const std::string played = logCapture.Take();

    EXPECT_EQ(editor.scenes.GetCurrent(), "Level One");
    EXPECT_EQ(LayerNames(), edited) << played;
    Scene* hills = editor.scenes.GetScene("Level One Hills");
    ASSERT_NE(hills, nullptr);
    for (const std::string& name : sceneryEntities)
        EXPECT_TRUE(HasEntity(hills, name)) << name;
    Scene* back = editor.scenes.GetScene("New Scene");
    ASSERT_NE(back, nullptr);
    const unsigned rockAgain = back->GetECS()->EManager().GetIDByName("Rock");
    ASSERT_NE(rockAgain, 0u);
    EXPECT_EQ(back->GetECS()->GetComponent<Transform>(rockAgain).Translation().y, 34.0f);
    EXPECT_TRUE(PlayCopiesOnDisk().empty());

    // Undoing the delete gives the layer back once, with its entities.
    ChangeLog::Undo();
    EXPECT_EQ(Count(LayerNames(), "Menu Backdrop"), 1u);

    logCapture.Take();
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string saved = logCapture.Take();
    EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;

    const std::vector<std::string> package = PackageLayers(FileText(PackageFile("Level One")));
    EXPECT_EQ(package, LayerNames());
    for (const std::string& name : package)
        EXPECT_EQ(Count(package, name), 1u) << name;
    EXPECT_EQ(EntityNames(FileText(LayerFile("Level One Hills"))), sceneryEntities);
    // The rename moved the layer's file: no package but Level One names it.
    EXPECT_FALSE(std::filesystem::exists(editor.dir.Path() / LayerFile("Level One Scenery")));
    EXPECT_EQ(EntityNames(FileText(LayerFile("New Scene"))), std::vector<std::string>{"Rock"});
    EXPECT_EQ(EntityNames(FileText(LayerFile("Menu Backdrop"))), EntityNames(backdropFile));
    EXPECT_FALSE(EntityNames(backdropFile).empty());
    EXPECT_TRUE(PlayCopiesOnDisk().empty());
}

// A layer of Level One renamed in the "Layers" window and saved with "Save Scene": its file moves
// with it, unless another package still names the old layer, whose file then stays as it was.
TEST_F(PlayStopKeepsEdits, ARenamedLayerMovesItsFileUnlessAnotherPackageNamesIt) {
    struct Case {
        const char* layer;
        bool oldFileStays;
    };
    for (const Case& c : {Case{"Level One Field", false}, Case{"Menu Backdrop", true}}) {
        SCOPED_TRACE(c.layer);
        Open("Level One");
        const std::vector<std::string> shipped = LayerNames();
        const auto at = std::find(shipped.begin(), shipped.end(), c.layer) - shipped.begin();
        ASSERT_LT(static_cast<size_t>(at), shipped.size());
        const std::string text = FileText(LayerFile(c.layer));
        const std::string renamed = std::string(c.layer) + " X";
        Click(Row("Layers", static_cast<int>(at)));
        Type("Layers", "##scenenamebox", renamed, true);
        ASSERT_EQ(LayerNames()[static_cast<size_t>(at)], renamed);

        qwtest::LogCapture logCapture;
        Press("Scene Hierarchy", {}, "Save Scene");
        const std::string saved = logCapture.Take();
        EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;
        EXPECT_EQ(Count(PackageLayers(FileText(PackageFile("Level One"))), renamed), 1u);
        EXPECT_EQ(EntityNames(FileText(LayerFile(renamed))), EntityNames(text));
        EXPECT_EQ(std::filesystem::exists(editor.dir.Path() / LayerFile(c.layer)), c.oldFileStays) << saved;
        if (c.oldFileStays) {
            EXPECT_EQ(FileText(LayerFile(c.layer)), text);
        }
    }
}

// A shipped file damaged by one trailing comma does not load; no save of the editor writes over it,
// and each says so in the console and on standard output.
TEST_P(UnloadedNeverSaved, NoSaveWritesOverIt) {
    const SaveCase& c = GetParam();
    // One trailing comma at the end of the top-level list.
    std::string damaged = FileText(c.file);
    damaged.insert(damaged.rfind(']'), ",");
    editor.dir.Write(c.file, damaged);
    Open("Level One");
    if (c.layer[0] != '\0') {
        const std::vector<std::string> names = LayerNames();
        const auto at = std::find(names.begin(), names.end(), c.layer) - names.begin();
        ASSERT_LT(static_cast<size_t>(at), names.size());
        Click(Row("Layers", static_cast<int>(at)));
        ASSERT_EQ(editor.Host().mSelectedLayerName, c.layer);
    }
    editor.Host().mConsole.clear();

    qwtest::LogCapture logCapture;
    switch (c.save) {
    case Save::LayerButton:
        Press("Layers", {}, "Save Layer");
        break;
    case Save::CtrlS:
        SaveWithCtrlS();
        break;
    case Save::SaveScene:
        Press("Scene Hierarchy", {}, "Save Scene");
        break;
    case Save::Autosave:
        editor.options.autoSave = true;
        editor.options.saveTime = 1.0f;
        for (int frame = 0; frame < 70; ++frame)
            Frame();
        editor.options.autoSave = false;
        break;
    }
    const std::string out = logCapture.Take();

    EXPECT_EQ(FileText(c.file), damaged);
    const std::string line = std::string(" did not load; the file is left as it is");
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_NE(editor.Host().mConsole.find(line), std::string::npos) << editor.Host().mConsole;
    // Not by some other path: the line names the damaged file.
    EXPECT_NE(editor.Host().mConsole.find(std::string(c.file).substr(5)), std::string::npos) << editor.Host().mConsole;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevelOne, UnloadedNeverSaved,
    ::testing::Values(SaveCase{"SaveLayer", "Data/Scenes/Layers/Level One Field.qws", "Level One Field",
                               Save::LayerButton},
                      SaveCase{"CtrlS", "Data/Scenes/Layers/Level One Field.qws", "Level One Field", Save::CtrlS},
                      SaveCase{"SaveScene", "Data/Scenes/Layers/Level One Field.qws", "", Save::SaveScene},
                      SaveCase{"Autosave", "Data/Scenes/Layers/Level One Field.qws", "", Save::Autosave},
                      SaveCase{"PackageSaveScene", "Data/Scenes/ScenePkg/Level One.scene", "", Save::SaveScene},
                      SaveCase{"PackageAutosave", "Data/Scenes/ScenePkg/Level One.scene", "", Save::Autosave}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

namespace {

struct CloseCase {
    const char* name;
    const char* answer;
    bool playing;
    bool closes;
    bool written;
};

class ClosingAsks : public ShippedEditorTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    // Moves the crate of the field layer, as the gizmo would.
    void MoveCrate(float x) {
        ECS& field = *editor.scenes.GetScene("Main Game")->GetECS();
        const unsigned crate = field.EManager().GetIDByName("Crate");
        ASSERT_NE(crate, 0u);
        field.GetComponent<Transform>(crate).Translation() = vector2D(x, -208.0f);
    }
};

} // namespace

// Closing Level One with an edit that is not saved asks first: save writes it and closes, discard
// closes and leaves the files, cancel stays open and asks again next time. While playing, play stops
// first and the edited package is what is asked about.
TEST_P(ClosingAsks, SaveDiscardOrCancel) {
    const CloseCase& c = GetParam();
    const std::string field = LayerFile("Level One Field");
    Open("Level One");
    const std::string before = FileText(field);
    MoveCrate(-512.0f);
    if (c.playing) {
        View().Play();
        for (int frame = 0; frame < 10; ++frame) {
            editor.scenes.Update();
            Frame();
        }
    }
    EXPECT_FALSE(editor.layer.MayClose());
    if (c.playing) {
        EXPECT_EQ(Questions(), 0u);
        FinishSwitch();
        Frame();
    }
    ASSERT_EQ(Questions(), 1u);
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.answers, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    EXPECT_NE(question.text.find("Level One Field.qws"), std::string::npos) << question.text;
    // Asked once, however often the window is asked to close meanwhile.
    EXPECT_FALSE(editor.layer.MayClose());
    Answer(c.answer);
    EXPECT_EQ(editor.layer.MayClose(), c.closes);
    EXPECT_EQ(FileText(field) != before, c.written);
    if (c.written) {
        EXPECT_NE(FileText(field).find("-512.0"), std::string::npos);
    }
    if (!c.closes) {
        EXPECT_EQ(Questions(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevelOne, ClosingAsks,
                         ::testing::Values(CloseCase{"Save", "Save", false, true, true},
                                           CloseCase{"Discard", "Discard", false, true, false},
                                           CloseCase{"Cancel", "Cancel", false, false, false},
                                           CloseCase{"DiscardWhilePlaying", "Discard", true, true, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

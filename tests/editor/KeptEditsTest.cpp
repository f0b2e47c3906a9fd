#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "platform/MessageBox.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "editor/ChangeLog.h"
#include "editor/GizmoMath.h"
#include "editor/ObjectPannel.h"
#include "graphics/Sprite.h"
#include "world/Physics.h"

using edtest::ShippedEditorTest;

namespace {

// A layer written by hand, in another layout than a save writes: one line per entity, integers for
// whole numbers, every component of the archetype spelt out.
constexpr const char* kArena = R"({"list": [
  {"name": "Crate", "archetype": "Crate", "components": [{"type": "Transform", "PosX": 100, "PosY": -208, "ScaleX": 96, "ScaleY": 96, "Rotation": 0}]},
  {"name": "Marker", "components": []}
]}
)";
constexpr const char* kArenaPackage = R"({"list": [{"path": "Arena", "active": 1, "main game": 1}]})";

// A shipped package opened in the editor as the designer works it: the "Components" window placed
// clear of the layer windows, entities picked in the selected layer, fields typed, buttons pressed.
class KeptEdits : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        ChangeLog::ClearForTests();
        editor.dir.Write("Data/Scenes/Layers/Arena.qws", kArena);
        editor.dir.Write(PackageFile("Arena"), kArenaPackage);
        std::string list = FileText("Data/Scenes/paths.json");
        list.insert(list.rfind(']'), ", {\"path\": \"Arena\"}");
        editor.dir.Write("Data/Scenes/paths.json", list);
    }
    void TearDown() override {
        ChangeLog::ClearForTests();
        ShippedEditorTest::TearDown();
    }
    void OpenPackage(const std::string& package) {
        Open(package);
        ASSERT_EQ(editor.scenes.GetCurrent(), package);
        Show(30);
    }
    void Show(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            editor.scenes.Update();
            Frame();
        }
    }
    // Leaves for `package` as a click in "Scene Hierarchy" does (the question first, when one is due).
    void Leave(const std::string& package) {
        editor.Host().GetExitGuard().LeavePackage(
            [this, package] { editor.scenes.SwitchScene(package, false, -1.0f); });
        FinishSwitch();
        Show(30);
    }
    ECS& Store(const std::string& layer) { return *editor.scenes.GetScene(layer)->GetECS(); }
    void Select(const std::string& layer, unsigned id) {
        editor.Host().mSelectedLayerName = layer;
        editor.Host().mSelectedLayer = editor.scenes.GetScene(layer);
        editor.Host().mSelectedEntity = id;
        Frame();
        // The windows exist once a layer is selected: "Components" the height of the screen, in front.
        ImGui::SetWindowPos("Components", ImVec2(0.0f, 0.0f));
        ImGui::SetWindowSize("Components", ImVec2(900.0f, 1080.0f));
        ImGui::SetWindowPos("Object List", ImVec2(950.0f, 0.0f));
        ImGui::SetWindowSize("Object List", ImVec2(400.0f, 250.0f));
        ImGui::SetWindowFocus("Components");
        Frame();
    }
    void TypeX(const char* x) {
        ImGui::SetWindowFocus("Components");
        TypeInto(FieldId("Components", "Transform", "##posx"), x, true);
        ImGui::ClearActiveID();
        Frame();
    }
    // The "X" of a component's header in the "Components" window, pressed as the keyboard would.
    void PressRemove(std::string_view type) {
        ImGui::SetWindowFocus("Components");
        ImGui::ActivateItem(FieldId("Components", type, "X"));
        Frame();
        Frame();
    }
    // The screen rectangle of a widget of the "Components" window, found through keyboard focus.
    ImRect Rect(ImGuiID id) {
        ImGuiWindow* window = ImGui::FindWindowByName("Components");
        ImGui::FocusWindow(window);
        ImGui::SetFocusID(id, window);
        Frame();
        EXPECT_TRUE(ImGui::GetCurrentContext()->NavIdIsAlive) << "no widget " << id << " in the Components window";
        return ImGui::WindowRectRelToAbs(window, window->NavRectRel[ImGuiNavLayer_Main]);
    }
    // Position X dragged with the mouse, 20 pixels to the right, as the designer does.
    void DragX() {
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
        const ImVec2 at = Rect(FieldId("Components", "Transform", "##posx")).GetCenter();
        ImGui::SetWindowFocus("Components");
        Frame(at, false);
        Frame(at, true);
        for (int step = 1; step <= 4; ++step)
            Frame(ImVec2(at.x + 5.0f * static_cast<float>(step), at.y), true);
        Frame(ImVec2(at.x + 20.0f, at.y), false);
        Frame();
    }
    // The "X" of a component's header clicked with the mouse.
    void ClickRemove(std::string_view type) {
        const ImVec2 at = Rect(FieldId("Components", type, "X")).GetCenter();
        ImGui::SetWindowFocus("Components");
        Frame(at, false);
        // << at.x << "," << at.y << " hovered " << (ImGui::GetCurrentContext()->HoveredWindow ?
        // ImGui::GetCurrentContext()->HoveredWindow->Name : "none") << " id " <<
        // ImGui::GetCurrentContext()->HoveredIdPreviousFrame << " want " << FieldId("Components", type, "X") << " pos "
        // << ImGui::FindWindowByName("Components")->Pos.x << "," << ImGui::FindWindowByName("Components")->Pos.y << "
        // sel " << editor.Host().mSelectedEntity << " layer " << editor.Host().mSelectedLayerName << "\n";
        ClickAt(at, 0);
        Frame();
    }
    void AddComponent(const char* type) {
        ImGui::SetWindowFocus("Components");
        Press("Components", {}, "Add Component");
        ChooseInOpenMenu(type);
    }
    // Leaves Arena for "Main Menu" with unsaved edits and answers Save; Arena stays while a question waits.
    void SaveOnLeaving() {
        Leave("Main Menu");
        ASSERT_EQ(Questions(), 1u);
        Answer("Save");
        Frame();
        EXPECT_EQ(editor.scenes.GetCurrent(), "Arena");
    }
    // A "Handmade" entry added by hand to Arena's package file (`package`) or to the package list: the
    // file's path, and its text now in `byHand`.
    std::string AddHandmadeEntry(bool package, std::string& byHand) {
        const std::string path = package ? PackageFile("Arena") : std::string("Data/Scenes/paths.json");
        byHand = FileText(path);
        byHand.insert(byHand.rfind(']'),
                      package ? R"(, {"path": "Handmade", "active": 0})" : R"(, {"path": "Handmade"})");
        editor.dir.Write(path, byHand);
        return path;
    }
    static size_t Asked(const char* caption) {
        size_t count = 0;
        for (const MessageBoxRecord& box : QWMessageBoxRecord())
            count += box.caption == caption ? 1 : 0;
        return count;
    }
    // The ids of the rows of "Object List", top first (entities without an owner, none hidden).
    std::vector<unsigned> ListedRows(const std::string& layer) {
        std::vector<unsigned> ids, rows;
        Store(layer).EManager().ListedIds(ids);
        for (unsigned id : ids)
            if (!Store(layer).HasComponent<Owner>(id))
                rows.push_back(id);
        return rows;
    }
    float X(const std::string& layer, unsigned id) {
        return Store(layer).GetComponent<Transform>(id).GetTranslation().x;
    }
};

} // namespace

// The Vase of Level One is spawned by its tile map, and no layer file holds it: the inspector shows it
// read-only with a line naming the map, takes no typed value and records nothing; leaving the package
// asks nothing, and the Vase stands where the map puts it.
TEST_F(KeptEdits, AnEntityTheMapSpawnsTakesNoEdit) {
    OpenPackage("Level One");
    const unsigned vase = Store("Level One Field").EManager().GetIDByName("Vase");
    ASSERT_NE(vase, 0u);
    const float placed = X("Level One Field", vase);
    Select("Level One Field", vase);
    EXPECT_EQ(editor.Host().GetObjectPannel()->SpawnedNote(),
              "spawned by Level1.tmj: edit the map (the layer file does not hold it)");

    DragX();
    EXPECT_FLOAT_EQ(X("Level One Field", vase), placed);
    ClickRemove("Sprite");
    EXPECT_TRUE(Store("Level One Field").HasComponent<Sprite>(vase));
    EXPECT_TRUE(ChangeLog::UndoStack().empty());

    // Its row's "Delete Object" is not taken either: the map would bring the Vase back.
    ImGui::SetWindowFocus("Object List");
    Frame();
    const std::vector<unsigned> rows = ListedRows("Level One Field");
    const auto row = std::find(rows.begin(), rows.end(), vase) - rows.begin();
    ContextMenu(Row("Object List", static_cast<int>(row)), "Delete Object");
    Show(2);
    EXPECT_TRUE(Store("Level One Field").EManager().EntityExists(vase));
    EXPECT_EQ(editor.Host().mSelectedEntity, vase);

    Leave("Level Two");
    EXPECT_EQ(Questions(), 0u);
    EXPECT_EQ(editor.scenes.GetCurrent(), "Level Two");
    Leave("Level One");
    const unsigned again = Store("Level One Field").EManager().GetIDByName("Vase");
    ASSERT_NE(again, 0u);
    EXPECT_FLOAT_EQ(X("Level One Field", again), placed);

    // An entity the layer file holds stays editable.
    const unsigned crate = Store("Level One Field").EManager().GetIDByName("Crate");
    Select("Level One Field", crate);
    EXPECT_EQ(editor.Host().GetObjectPannel()->SpawnedNote(), "");
    const float before = X("Level One Field", crate);
    DragX();
    EXPECT_GT(X("Level One Field", crate), before);
}

// The Crate's archetype gives it a Sprite, which a layer file has no way to take away: the removal is
// refused with one line, and the added Physics is what the save keeps.
TEST_F(KeptEdits, AComponentTheArchetypeGivesIsNotRemoved) {
    OpenPackage("Level One");
    const unsigned crate = Store("Level One Field").EManager().GetIDByName("Crate");
    Select("Level One Field", crate);
    AddComponent("Physics");
    ASSERT_TRUE(Store("Level One Field").HasComponent<Physics>(crate));
    editor.Host().mConsole.clear();
    PressRemove("Sprite");
    EXPECT_TRUE(Store("Level One Field").HasComponent<Sprite>(crate));
    EXPECT_NE(editor.Host().mConsole.find("Sprite not removed: the archetype Crate gives it, and the layer file would "
                                          "bring it back; remove it in Data/Objects/Crate.json"),
              std::string::npos)
        << editor.Host().mConsole;
    EXPECT_EQ(NewestLabel(), "Add Component: Physics");

    // A component the archetype does not give goes, as before.
    PressRemove("Physics");
    EXPECT_FALSE(Store("Level One Field").HasComponent<Physics>(crate));
}

// A new object whose last component was removed is saved with an empty component list, and stays an
// entity through a package round trip, and through the next save; so does a hand-written one.
TEST_F(KeptEdits, AnEntityWithNoComponentStays) {
    OpenPackage("Arena");
    ASSERT_NE(Store("Arena").EManager().GetIDByName("Marker"), 0u);
    Select("Arena", 0);
    Press("Object List", {}, "Create New Object");
    const unsigned created = Store("Arena").EManager().GetIDByName("newobject");
    ASSERT_NE(created, 0u);
    Select("Arena", created);
    ClickRemove("Transform");
    ASSERT_FALSE(Store("Arena").HasComponent<Transform>(created)) << editor.Host().mConsole;
    ASSERT_TRUE(editor.Host().SaveLayers(editor.scenes.GetSceneList()));
    EXPECT_NE(FileText(LayerFile("Arena")).find("\"name\": \"newobject\",\n            \"components\": []"),
              std::string::npos)
        << FileText(LayerFile("Arena"));

    Leave("Main Menu");
    Leave("Arena");
    EXPECT_NE(Store("Arena").EManager().GetIDByName("newobject"), 0u);
    EXPECT_NE(Store("Arena").EManager().GetIDByName("Marker"), 0u);
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles(), std::vector<std::string>());
    ASSERT_TRUE(editor.Host().SaveLayers(editor.scenes.GetSceneList()));
    EXPECT_NE(FileText(LayerFile("Arena")).find("\"newobject\""), std::string::npos);
    EXPECT_NE(FileText(LayerFile("Arena")).find("\"Marker\""), std::string::npos);
}

// The Arena's file is in another layout than a save writes: loaded and left untouched it is not
// unsaved, and leaving the package asks nothing; an edit makes it unsaved.
TEST_F(KeptEdits, AnUntouchedLayerIsNotUnsaved) {
    OpenPackage("Arena");
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles(), std::vector<std::string>());
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnLeave(), std::vector<std::string>());
    const unsigned crate = Store("Arena").EManager().GetIDByName("Crate");
    Select("Arena", crate);
    TypeX("-111");
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles(), std::vector<std::string>{"./Data/Scenes/Layers/Arena.qws"});
    Leave("Main Menu");
    EXPECT_EQ(Questions(), 1u);
    Answer("Discard");
    FinishSwitch();
    Leave("Arena");
    EXPECT_EQ(FileText(LayerFile("Arena")), kArena);
    Leave("Main Menu");
    EXPECT_EQ(Questions(), 1u);
    EXPECT_EQ(editor.scenes.GetCurrent(), "Main Menu");
}

struct ChangedCase {
    const char* name;
    const char* answer;
    bool editorVersionWritten;
    bool handEntitiesLoaded;
};
class ChangedOnDisk : public KeptEdits, public ::testing::WithParamInterface<ChangedCase> {};

// Three entities added to Arena.qws by hand while the editor holds an edit of it: leaving the package
// offers Save, and Save writes nothing before the question about the changed file is answered.
// Replace writes the editor's version, Reload reads the file again (the edit goes), Cancel writes
// nothing and keeps the edit.
TEST_P(ChangedOnDisk, AsksBeforeWritingOverIt) {
    const ChangedCase& c = GetParam();
    OpenPackage("Arena");
    const unsigned crate = Store("Arena").EManager().GetIDByName("Crate");
    Select("Arena", crate);
    TypeX("-111");
    std::string byHand = kArena;
    byHand.insert(byHand.rfind(']'), R"(,
  {"name": "Hand1", "archetype": "Crate"}, {"name": "Hand2", "archetype": "Crate"}, {"name": "Hand3", "archetype": "Crate"}
)");
    editor.dir.Write(LayerFile("Arena"), byHand);

    ASSERT_NO_FATAL_FAILURE(SaveOnLeaving());
    ASSERT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
    EXPECT_EQ(QWMessageBoxRecord().back().answers, (std::vector<std::string>{"Replace", "Reload", "Cancel"}));
    EXPECT_NE(QWMessageBoxRecord().back().text.find("./Data/Scenes/Layers/Arena.qws"), std::string::npos);
    EXPECT_EQ(FileText(LayerFile("Arena")), byHand);
    // Ctrl+S while the question waits asks no second one and writes nothing.
    SaveWithCtrlS();
    EXPECT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
    EXPECT_EQ(FileText(LayerFile("Arena")), byHand);

    ASSERT_TRUE(AnswerQuestion(ImGuiPannel::kChangedCaption, c.answer));
    FinishSwitch();
    Show(5);
    const std::string after = FileText(LayerFile("Arena"));
    EXPECT_EQ(after != byHand, c.editorVersionWritten) << after;
    if (c.editorVersionWritten) {
        EXPECT_NE(after.find("-111.0"), std::string::npos);
    }
    EXPECT_EQ(Store("Arena").EManager().GetIDByName("Hand3") != 0, c.handEntitiesLoaded);
    const unsigned shown = Store("Arena").EManager().GetIDByName("Crate");
    EXPECT_FLOAT_EQ(X("Arena", shown), c.handEntitiesLoaded ? 100.0f : -111.0f);
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles().empty(), std::string(c.answer) != "Cancel");
}

INSTANTIATE_TEST_SUITE_P(HandEditedArena, ChangedOnDisk,
                         ::testing::Values(ChangedCase{"Replace", "Replace", true, false},
                                           ChangedCase{"Reload", "Reload", false, true},
                                           ChangedCase{"Cancel", "Cancel", false, false}),
                         [](const testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

struct PathChangedCase {
    const char* name;
    // The package file, or the package list, as edited by hand.
    bool package;
    const char* answer;
    // Whether the editor plays and stops between the read and the hand edit.
    bool played;
};
class PathChangedOnDisk : public KeptEdits, public ::testing::WithParamInterface<PathChangedCase> {};

// The package file or the package list edited by hand while the editor holds an edit of Arena: leaving
// the package offers Save, and Save writes nothing of its set before the question about the changed
// file is answered, also after a play. Replace writes the editor's version of every file, Cancel
// writes nothing and keeps the edit.
TEST_P(PathChangedOnDisk, AsksBeforeWritingOverIt) {
    const PathChangedCase& c = GetParam();
    OpenPackage("Arena");
    if (c.played) {
        View().Play();
        ASSERT_FALSE(Time::IsFrozen());
        Show(10);
        View().StopPlay();
        FinishSwitch();
        Show(5);
        ASSERT_EQ(editor.scenes.GetCurrent(), "Arena");
    }
    const unsigned crate = Store("Arena").EManager().GetIDByName("Crate");
    Select("Arena", crate);
    TypeX("-111");
    std::string byHand;
    const std::string path = AddHandmadeEntry(c.package, byHand);

    ASSERT_NO_FATAL_FAILURE(SaveOnLeaving());
    ASSERT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
    const MessageBoxRecord asked = QWMessageBoxRecord().back();
    EXPECT_EQ(asked.answers, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_NE(asked.text.find(c.package ? "./Data/Scenes/ScenePkg/Arena.scene" : "./Data/Scenes/paths.json"),
              std::string::npos)
        << asked.text;
    EXPECT_NE(asked.text.find("cannot be reloaded"), std::string::npos) << asked.text;
    EXPECT_EQ(FileText(path), byHand);
    EXPECT_EQ(FileText(LayerFile("Arena")), kArena);
    // Ctrl+S while the question waits asks no second one and writes nothing.
    SaveWithCtrlS();
    EXPECT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
    EXPECT_EQ(FileText(path), byHand);
    EXPECT_EQ(FileText(LayerFile("Arena")), kArena);

    ASSERT_TRUE(AnswerQuestion(ImGuiPannel::kChangedCaption, c.answer));
    FinishSwitch();
    Show(5);
    const bool replaced = std::string(c.answer) == "Replace";
    const std::string after = FileText(path);
    EXPECT_EQ(after.find("Handmade") == std::string::npos, replaced) << after;
    if (replaced) {
        EXPECT_NE(after.find("Arena"), std::string::npos) << after;
    }
    EXPECT_EQ(FileText(LayerFile("Arena")).find("-111.0") != std::string::npos, replaced);
    EXPECT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
    const unsigned shown = Store("Arena").EManager().GetIDByName("Crate");
    EXPECT_FLOAT_EQ(X("Arena", shown), -111.0f);
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles().empty(), replaced);
}

INSTANTIATE_TEST_SUITE_P(HandEditedArena, PathChangedOnDisk,
                         ::testing::Values(PathChangedCase{"PackageReplace", true, "Replace", false},
                                           PathChangedCase{"PackageCancel", true, "Cancel", false},
                                           PathChangedCase{"ListReplace", false, "Replace", false},
                                           PathChangedCase{"ListCancel", false, "Cancel", false},
                                           PathChangedCase{"PackageReplaceAfterPlay", true, "Replace", true},
                                           PathChangedCase{"ListCancelAfterPlay", false, "Cancel", true}),
                         [](const testing::TestParamInfo<PathChangedCase>& info) {
                             return std::string(info.param.name);
                         });

struct NewSceneCase {
    const char* name;
    // The package file, or the package list, as edited by hand.
    bool package;
    const char* answer;
};
class NewSceneOverChangedFile : public KeptEdits, public ::testing::WithParamInterface<NewSceneCase> {};

// Every file under Data/Scenes, by path, with its text.
std::map<std::string, std::string> ScenesFolder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Data/Scenes"))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(root).generic_string()].assign(std::istreambuf_iterator<char>(in),
                                                                                 {});
        }
    return files;
}

// The package list or the package file edited by hand after Arena was read: New Scene, which writes
// both, asks first and writes nothing of Data/Scenes (not even the new package) before the answer.
// Replace makes the new package and writes the editor's list over the hand edit; Cancel writes nothing.
TEST_P(NewSceneOverChangedFile, AsksBeforeWritingOverIt) {
    const NewSceneCase& c = GetParam();
    std::filesystem::copy_file(std::filesystem::path(qwtest::SourceDir()) / "Templates/NewScene.scene",
                               editor.dir.Path() / "Templates/NewScene.scene",
                               std::filesystem::copy_options::overwrite_existing);
    OpenPackage("Arena");
    std::string byHand;
    const std::string path = AddHandmadeEntry(c.package, byHand);
    const std::map<std::string, std::string> before = ScenesFolder(editor.dir.Path());
    ASSERT_EQ(before.count("Data/Scenes/ScenePkg/NewScene.scene"), 0u);

    Press("Scene Hierarchy", {}, "New Scene");
    Show(5);
    EXPECT_EQ(Questions(), 0u) << "nothing of Arena is unsaved";
    ASSERT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u) << editor.Host().mConsole;
    const MessageBoxRecord asked = QWMessageBoxRecord().back();
    EXPECT_EQ(asked.answers, (std::vector<std::string>{"Replace", "Cancel"}));
    EXPECT_NE(asked.text.find(c.package ? "./Data/Scenes/ScenePkg/Arena.scene" : "./Data/Scenes/paths.json"),
              std::string::npos)
        << asked.text;
    EXPECT_TRUE(ScenesFolder(editor.dir.Path()) == before) << "written before the answer";
    EXPECT_EQ(editor.scenes.GetCurrent(), "Arena");

    ASSERT_TRUE(AnswerQuestion(ImGuiPannel::kChangedCaption, c.answer));
    FinishSwitch();
    Show(5);
    const std::map<std::string, std::string> after = ScenesFolder(editor.dir.Path());
    if (std::string(c.answer) == "Cancel") {
        EXPECT_TRUE(after == before) << "written after Cancel";
        EXPECT_EQ(editor.scenes.GetCurrent(), "Arena");
        EXPECT_NE(editor.Host().mConsole.find("New scene not made: nothing was written over the files changed on disk"),
                  std::string::npos)
            << editor.Host().mConsole;
        return;
    }
    EXPECT_EQ(editor.scenes.GetCurrent(), "NewScene") << editor.Host().mConsole;
    EXPECT_EQ(after.count("Data/Scenes/ScenePkg/NewScene.scene"), 1u);
    const std::string list = FileText("Data/Scenes/paths.json");
    EXPECT_NE(list.find("\"NewScene\""), std::string::npos) << list;
    EXPECT_EQ(list.find("Handmade"), std::string::npos) << list;
    EXPECT_EQ(FileText(PackageFile("Arena")).find("Handmade"), std::string::npos) << FileText(PackageFile("Arena"));
    EXPECT_EQ(Asked(ImGuiPannel::kChangedCaption), 1u);
}

INSTANTIATE_TEST_SUITE_P(HandEditedArena, NewSceneOverChangedFile,
                         ::testing::Values(NewSceneCase{"ListReplace", false, "Replace"},
                                           NewSceneCase{"ListCancel", false, "Cancel"},
                                           NewSceneCase{"PackageReplace", true, "Replace"},
                                           NewSceneCase{"PackageCancel", true, "Cancel"}),
                         [](const testing::TestParamInfo<NewSceneCase>& info) { return std::string(info.param.name); });

using edtest::SceneViewTest;

// The gizmo moves an entity its layer file holds, and leaves one the map spawns (tagged "NoSave")
// where it is.
TEST_F(SceneViewTest, TheGizmoLeavesAnEntityNoLayerFileHoldsAlone) {
    LoadPackage("Meadowland", {{"Meadow", "Tree"}});
    Scene* meadow = editor.scenes.GetSceneList()[0];
    ECS& store = *meadow->GetECS();
    const unsigned tree = store.EManager().GetIDByName("Tree");
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = meadow;
    editor.Host().mSelectedEntity = tree;
    ImGui::SetWindowSize("Sceneview", ImVec2(1920.0f, 1080.0f));
    Frame(InView());
    View().mOperation = 7; // translate
    for (bool spawned : {false, true}) {
        SCOPED_TRACE(spawned ? "spawned" : "saved");
        if (spawned) {
            store.EManager().Add(tree, "Tag");
            store.AddComponent<Tag>(tree).AddSecondaryTag("NoSave");
        }
        Transform& transform = store.GetComponent<Transform>(tree);
        transform.Translation() = vector2D(-448.3f, 232.1f);
        Frame(InView());
        Frame(InView());
        const glm::mat4 viewProjection = renderer.GetProjection(true) * EditorCamera()->GetTranslation();
        const GizmoMath::Layout at = GizmoMath::LayoutFor(viewProjection, GizmoRect(), transform.Matrix2D(), 0);
        const float middle = (GizmoMath::kPlaneNear + GizmoMath::kPlaneFar) / 2.0f;
        const glm::vec2 from = at.origin + (at.axisX + at.axisY) * middle;
        Frame(ImVec2(from.x, from.y), false);
        Frame(ImVec2(from.x, from.y), true);
        Frame(ImVec2(from.x + 37.0f, from.y - 23.0f), true);
        Frame(ImVec2(from.x + 37.0f, from.y - 23.0f), false);
        EXPECT_EQ(transform.Translation().x == -448.3f, spawned) << transform.Translation().x;
    }
}

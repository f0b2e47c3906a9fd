#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ShippedEditorFixture.h"
#include "behaviour_tree/BehaviourTree.h"
#include "behaviour_tree/QWBranchFactory.h"
#include "core/JsonHelper.h"
#include "platform/MessageBox.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/BehaviourEditorPannel.h"
#include "editor/ExitGuard.h"
#include "editor/NodeGraph.h"
#include "editor/ObjectPannel.h"
#include "support/LogCapture.h"

using edtest::ShippedEditorTest;

namespace {

constexpr const char* kArchetypeWindow = "Archetype Editor###Arch";

// Level One opened in the editor, shown as the editor shows it (the scene manager's frame, then the
// editor's), with the "Components" and archetype windows placed clear of the layer windows.
class DesignerDay : public ShippedEditorTest {
protected:
    void OpenLevelOne() {
        Open("Level One");
        ASSERT_EQ(editor.scenes.GetCurrent(), "Level One");
        Show(30);
        ImGui::SetWindowPos("Components", ImVec2(0.0f, 560.0f));
        ImGui::SetWindowSize("Components", ImVec2(900.0f, 380.0f));
        Frame();
    }
    void Show(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            editor.scenes.Update();
            Frame();
        }
    }
    ECS& Field() { return *editor.scenes.GetScene("Level One Field")->GetECS(); }
    unsigned Crate() { return Field().EManager().GetIDByName("Crate"); }
    float CrateX() { return Field().GetComponent<Transform>(Crate()).GetTranslation().x; }

    // The crate of the field layer selected, and its Position X typed into the "Components" window.
    void TypeCrateX(const char* x) {
        editor.Host().mSelectedLayerName = "Level One Field";
        editor.Host().mSelectedLayer = editor.scenes.GetScene("Level One Field");
        editor.Host().mSelectedEntity = Crate();
        Frame();
        ImGui::SetWindowFocus("Components");
        Frame();
        ImGui::SetWindowFocus("Components");
        TypeInto(FieldId("Components", "Transform", "##posx"), x, true);
        ImGui::ClearActiveID();
        Frame();
    }
    // Clicks the row of `package` in "Scene Hierarchy".
    void ClickPackage(const std::string& package) {
        const std::vector<std::string>& packages = editor.scenes.ScenePackages();
        const auto at = std::find(packages.begin(), packages.end(), package) - packages.begin();
        ASSERT_LT(static_cast<size_t>(at), packages.size());
        ImGui::SetWindowFocus("Scene Hierarchy");
        Frame();
        Click(Row("Scene Hierarchy", static_cast<int>(at)));
    }
    // The branch factory, so that the enemies' trees are read with the layers (before OpenLevelOne).
    void ReadTrees() { editor.engine.Add<QWBranchFactory>().Init(); }
    // The text of the newest closing or leaving question.
    static std::string QuestionText() {
        const std::vector<MessageBoxRecord> boxes = QWMessageBoxRecord();
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            if (it->caption == ExitGuard::kCaption)
                return it->text;
        return std::string();
    }
};

struct LeaveCase {
    const char* name;
    const char* answer;
    bool switches;
    bool written;
};
class LeavingThePackage : public DesignerDay, public ::testing::WithParamInterface<LeaveCase> {};

} // namespace

// The Crate moved in the inspector, then another package clicked in "Scene Hierarchy": the switch
// waits for the question, which names the field layer. Cancel stays with the edit; discard switches
// and leaves the file; save writes the edit, then switches.
TEST_P(LeavingThePackage, AsksBeforeTheEditsGo) {
    const LeaveCase& c = GetParam();
    OpenLevelOne();
    const std::string field = LayerFile("Level One Field");
    const std::string shipped = FileText(field);
    ASSERT_FLOAT_EQ(CrateX(), -1380.0f);
    TypeCrateX("-111");
    ASSERT_FLOAT_EQ(CrateX(), -111.0f);

    ClickPackage("Main Menu");
    FinishSwitch();
    ASSERT_EQ(Questions(), 1u);
    EXPECT_NE(QuestionText().find("Level One Field.qws"), std::string::npos) << QuestionText();
    EXPECT_EQ(QWMessageBoxRecord().back().answers, (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    EXPECT_EQ(editor.scenes.GetCurrent(), "Level One");
    EXPECT_FLOAT_EQ(CrateX(), -111.0f);

    Answer(c.answer);
    FinishSwitch();
    Frame();
    EXPECT_EQ(editor.scenes.GetCurrent(), c.switches ? "Main Menu" : "Level One");
    EXPECT_EQ(FileText(field) != shipped, c.written);
    if (c.written) {
        EXPECT_NE(FileText(field).find("-111.0"), std::string::npos);
    }
    if (!c.switches) {
        EXPECT_FLOAT_EQ(CrateX(), -111.0f);
        EXPECT_EQ(editor.Host().mSelectedPackageName, "Level One");
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevelOne, LeavingThePackage,
                         ::testing::Values(LeaveCase{"Save", "Save", true, true},
                                           LeaveCase{"Discard", "Discard", true, false},
                                           LeaveCase{"Cancel", "Cancel", false, false}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// With nothing edited the click switches at once, asking nothing; so does a click after a save.
// The designer placed Level One's wisp away from the player in its layer file: opening and showing
// the package leaves it there (only play runs the game) and leaves nothing unsaved.
TEST_F(DesignerDay, OpeningAPackageMovesNothing) {
    const std::string file = LayerFile("Level One Field");
    std::string text = FileText(file);
    const size_t wisp = text.find("\"name\": \"Wisp\"");
    ASSERT_NE(wisp, std::string::npos);
    const size_t x = text.find("\"PosX\": ", wisp);
    ASSERT_NE(x, std::string::npos);
    const size_t end = text.find(',', x);
    text.replace(x, end - x, "\"PosX\": -400.0");
    editor.dir.Write(file, text);

    OpenLevelOne();
    Show(60);
    const unsigned id = Field().EManager().GetIDByName("Wisp");
    ASSERT_NE(id, 0u);
    const Transform& placed = Field().GetComponent<Transform>(id);
    EXPECT_FLOAT_EQ(placed.GetTranslation().x, -400.0f);
    EXPECT_FLOAT_EQ(placed.GetTranslation().y, -135.0f);
    EXPECT_FLOAT_EQ(placed.GetScale().x, 10.0f);
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnClose(), std::vector<std::string>());
    EXPECT_EQ(editor.scenes.Saving().UnsavedFiles(), std::vector<std::string>());
}

TEST_F(DesignerDay, AnUneditedPackageIsLeftWithoutAQuestion) {
    OpenLevelOne();
    ClickPackage("Main Menu");
    FinishSwitch();
    Frame();
    EXPECT_EQ(Questions(), 0u) << QuestionText();
    EXPECT_EQ(editor.scenes.GetCurrent(), "Main Menu");
}

// Crate.json opened in the archetype editor and its Collider's Offset X typed: closing names the
// object file, and Save writes it before the editor closes.
TEST_F(DesignerDay, ClosingNamesAnEditedArchetypeAndSaveWritesIt) {
    OpenLevelOne();
    const std::string crateFile = "Data/Objects/Crate.json";
    const std::string shipped = FileText(crateFile);
    // Tall enough for the crate's three components.
    ImGui::SetWindowPos(kArchetypeWindow, ImVec2(0.0f, 40.0f));
    ImGui::SetWindowSize(kArchetypeWindow, ImVec2(900.0f, 1020.0f));
    ImGui::SetWindowFocus(kArchetypeWindow);
    Frame();
    ImGuiWindow* window = ImGui::FindWindowByName(kArchetypeWindow);
    Drop("Crate.json", ImVec2(window->Pos.x + 300.0f, window->Pos.y + 200.0f));
    ObjectPannel& objects = *editor.Host().GetObjectPannel();
    ASSERT_EQ(objects.ArchetypeFile(), "Crate.json");
    ASSERT_NE(objects.ArchetypeEntity(), 0u);
    Show(10);
    // Opened and shown, not edited: nothing to ask about.
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnClose(), std::vector<std::string>());

    ImGui::SetWindowFocus(kArchetypeWindow);
    Frame();
    ImGui::SetWindowFocus(kArchetypeWindow);
    TypeInto(FieldId(kArchetypeWindow, "Collider", "##offsetx"), "5", true);
    ImGui::ClearActiveID();
    Frame();

    EXPECT_FALSE(editor.layer.MayClose());
    ASSERT_EQ(Questions(), 1u);
    EXPECT_NE(QuestionText().find(crateFile), std::string::npos) << QuestionText();
    EXPECT_EQ(FileText(crateFile), shipped);
    Answer("Save");
    EXPECT_TRUE(editor.layer.MayClose());
    rapidjson::Document saved;
    Report report;
    ASSERT_TRUE(JsonHelper::ParseContent(saved, FileText(crateFile), crateFile, report));
    const rapidjson::Value* collider = nullptr;
    for (const rapidjson::Value& component : saved["components"].GetArray())
        if (JsonHelper::GetString(component, "type") == "Collider")
            collider = &component;
    ASSERT_NE(collider, nullptr) << FileText(crateFile);
    EXPECT_DOUBLE_EQ(JsonHelper::GetDouble(*collider, "OffsetX", 0.0), 5.0);
}

// The field layer's file is damaged, so the layer does not load and no save writes it: an object
// created in it is named by the closing question as not savable, and Save says so and keeps the
// editor open.
TEST_F(DesignerDay, AnObjectAddedToALayerThatDidNotLoadIsNamed) {
    const std::string field = LayerFile("Level One Field");
    std::string damaged = FileText(field);
    damaged.insert(damaged.rfind(']'), ",");
    editor.dir.Write(field, damaged);
    OpenLevelOne();
    ASSERT_FALSE(editor.scenes.GetScene("Level One Field")->Loaded());
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnClose(), std::vector<std::string>());

    const std::vector<std::string> names = LayerNames();
    const auto at = std::find(names.begin(), names.end(), "Level One Field") - names.begin();
    Click(Row("Layers", static_cast<int>(at)));
    ASSERT_EQ(editor.Host().mSelectedLayerName, "Level One Field");
    ImGui::SetWindowFocus("Object List");
    Frame();
    ImGui::ActivateItem(ImHashStr("Create New Object", 0, ImGui::FindWindowByName("Object List")->ID));
    Frame();
    Frame();
    ASSERT_NE(Field().EManager().GetIDByName("newobject"), 0u);

    EXPECT_FALSE(editor.layer.MayClose());
    ASSERT_EQ(Questions(), 1u);
    EXPECT_NE(QuestionText().find("Level One Field.qws (did not load"), std::string::npos) << QuestionText();
    editor.Host().mConsole.clear();
    qwtest::LogCapture logCapture;
    Answer("Save");
    logCapture.Take();
    EXPECT_EQ(FileText(field), damaged);
    EXPECT_NE(editor.Host().mConsole.find("Level One Field.qws did not load"), std::string::npos)
        << editor.Host().mConsole;
    EXPECT_NE(editor.Host().mConsole.find("Not closed"), std::string::npos) << editor.Host().mConsole;
    EXPECT_FALSE(editor.layer.MayClose());
}

// A branch of an enemy's tree deleted in the behaviour editor: no file keeps a tree's edit, so
// closing names the graph's edit as unsaved; Discard closes.
// An edit that no file holds cannot be saved: closing and leaving the package both say it will be
// lost and offer to discard it or stay.
TEST_F(DesignerDay, ClosingOrLeavingOffersToLoseATreeEditedInTheBehaviourEditor) {
    ReadTrees();
    OpenLevelOne();
    BehaviourTree* tree = nullptr;
    auto* trees = Field().FindComponentManager<BehaviourTree>();
    ASSERT_NE(trees, nullptr);
    std::vector<unsigned> ids;
    trees->CollectIds(ids);
    for (unsigned id : ids)
        if (BehaviourTree* candidate = trees->Find(id); candidate != nullptr && candidate->GetRoot() != nullptr) {
            tree = candidate;
            break;
        }
    ASSERT_NE(tree, nullptr) << "Level One's field has an enemy with a tree";

    BehaviourEditorPannel& graph = *editor.Host().GetBehaviourEditor();
    ImGui::SetWindowPos("Behaviour Editor", ImVec2(0.0f, 40.0f));
    ImGui::SetWindowSize("Behaviour Editor", ImVec2(1600.0f, 900.0f));
    ImGui::SetWindowFocus("Behaviour Editor");
    graph.Edit(*tree); // the inspector's "Edit"
    Show(3);
    ASSERT_GE(graph.Nodes().size(), 2u);
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnClose(), std::vector<std::string>()) << "shown, not edited";
    EXPECT_EQ(editor.Host().GetExitGuard().HeldInMemory(), std::vector<std::string>()) << "shown, not edited";

    const Node& branch = *graph.Nodes()[1];
    const ImVec2 body(graph.Origin().x + branch.Pos.x + branch.Size.x / 2.0f,
                      graph.Origin().y + branch.Pos.y + branch.Size.y - 3.0f);
    Click(body, 1);
    ChooseInOpenMenu("Delete");
    // The graph asks first: the history cannot bring the box back.
    ASSERT_TRUE(AnswerQuestion(BehaviourEditorPannel::kDeleteCaption, "Delete"));
    Show(2);
    ASSERT_TRUE(graph.HoldsEdits());

    EXPECT_FALSE(editor.layer.MayClose());
    ASSERT_EQ(Questions(), 1u);
    const std::vector<std::string> loseOrStay = {"Discard", "Cancel"};
    EXPECT_NE(QuestionText().find("the behaviour tree in the Behaviour Editor"), std::string::npos) << QuestionText();
    EXPECT_NE(QuestionText().find("will be lost"), std::string::npos) << QuestionText();
    EXPECT_EQ(QuestionText().find("Save them"), std::string::npos) << QuestionText();
    EXPECT_EQ(QWMessageBoxRecord().back().answers, loseOrStay);
    Answer("Cancel");
    EXPECT_TRUE(graph.HoldsEdits());

    // Leaving the package asks the same; Cancel stays.
    bool left = false;
    editor.Host().GetExitGuard().LeavePackage([&left] { left = true; });
    ASSERT_EQ(Questions(), 2u);
    EXPECT_NE(QuestionText().find("will be lost"), std::string::npos) << QuestionText();
    EXPECT_EQ(QWMessageBoxRecord().back().answers, loseOrStay);
    Answer("Cancel");
    EXPECT_FALSE(left);

    EXPECT_FALSE(editor.layer.MayClose());
    Answer("Discard");
    EXPECT_TRUE(editor.layer.MayClose());
}

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShippedEditorFixture.h"
#include "editor/ObjectPannel.h"
#include "support/LogCapture.h"
#include "support/ShippedContent.h"
#include "world/Collider.h"

using edtest::ShippedEditorTest;

namespace {

constexpr const char* kCrateFile = "Data/Objects/Crate.json";

// Level One opened in the editor with its field layer selected and the "Object List" shown.
class ShippedArchetypeTest : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        Open("Level One");
        field = SelectLayer("Level One Field");
        ASSERT_NE(field, nullptr);
        Frame();
        // The whole height of the screen for the layer's many rows, clear of the other windows.
        ImGui::SetWindowPos("Object List", ImVec2(920.0f, 10.0f));
        ImGui::SetWindowSize("Object List", ImVec2(460.0f, 1060.0f));
        ImGui::SetWindowCollapsed("Object List", false);
        for (const char* other : {"Console", "Content Browser", "Layers", "Scene Hierarchy", "Components",
                                  "Archetype Editor###Arch", "Behaviour Editor"}) {
            ImGui::SetWindowPos(other, ImVec2(1400.0f, 700.0f));
            ImGui::SetWindowCollapsed(other, true);
        }
        Frame();
    }

    // Chooses `item` of the context menu of the entity's row in the object list, with the mouse.
    void RowMenu(unsigned id, const char* item) {
        ImGuiWindow* list = ImGui::FindWindowByName("Object List");
        void* pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        const ImGuiID row = ImHashData(&pointer, sizeof(pointer), list->ID);
        ImGui::FocusWindow(list);
        ImGui::SetFocusID(row, list);
        Frame();
        ASSERT_TRUE(ImGui::GetCurrentContext()->NavIdIsAlive) << "the row is drawn";
        const ImRect rect = ImGui::WindowRectRelToAbs(list, list->NavRectRel[ImGuiNavLayer_Main]);
        ClickAt(ImVec2(rect.Min.x + 30.0f, rect.GetCenter().y), 1);
        ChooseInOpenMenu(item);
    }

    Scene* field = nullptr;
};

} // namespace

// "Save As Archetype" answered with Replace writes the entity into the shipped crate file as the
// archetype editor's Save does: in the file's own layout, only what means something else changed,
// and a collider sized relative to its transform stays relative.
TEST_F(ShippedArchetypeTest, ReplacingTheCrateKeepsTheFilesLayoutAndItsMeaning) {
    const std::string shipped = qwtest::ShippedText(kCrateFile);
    ASSERT_NE(shipped.find("\"ScaleX\": 1.0, \"ScaleY\": 1.0"), std::string::npos);
    ECS& store = *field->GetECS();
    const unsigned levelCrate = store.EManager().GetIDByName("Crate");
    ASSERT_NE(levelCrate, 0u);

    using Edits = std::vector<std::pair<std::string, std::string>>;
    const Edits placed = {{R"("PosX": 0.0, "PosY": 0.0)", R"("PosX": -1380.0, "PosY": -208.0)"}};
    struct Case {
        const char* crate;
        std::function<unsigned()> make;
        Edits edits; // the shipped text with these replaced is what the file holds after the save
    };
    const Case cases[] = {
        {"dropped from the content browser, at the archetype's place",
         [&] {
             ImGuiWindow* list = ImGui::FindWindowByName("Object List");
             Drop("Crate.json", ImVec2(list->Pos.x + 200.0f, list->Pos.y + 300.0f));
             unsigned newest = 0;
             for (const auto& [id, name] : store.EManager().EntityList())
                 if (name == "Crate" && id != levelCrate && !store.EManager().IsDestroyed(id))
                     newest = id;
             return newest;
         },
         {}},
        {"Level One's, where the level places it", [&] { return levelCrate; }, placed},
        {"Level One's with its collider widened",
         [&] {
             store.GetComponent<Collider>(levelCrate).Scale().x = 120.0f;
             return levelCrate;
         },
         {placed[0], {R"("ScaleX": 1.0, "ScaleY": 1.0, "Active")", R"("ScaleX": 1.25, "ScaleY": 1.0, "Active")"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crate);
        editor.dir.Write(kCrateFile, shipped);
        const unsigned crate = c.make();
        ASSERT_NE(crate, 0u);
        RowMenu(crate, "Save As Archetype");
        qwtest::LogCapture logCapture;
        ASSERT_TRUE(AnswerQuestion(ObjectPannel::kReplaceCaption, "Replace"));
        const std::string out = logCapture.Take();
        std::string expected = shipped;
        for (const auto& [from, to] : c.edits) {
            const size_t at = expected.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            expected.replace(at, from.size(), to);
        }
        EXPECT_EQ(FileText(kCrateFile), expected) << out;
    }
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "SceneViewFixture.h"
#include "platform/MessageBox.h"
#include "editor/ChangeLog.h"
#include "editor/ObjectPannel.h"
#include "ecs/Children.h"
#include "ecs/Owner.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "support/StoreTest.h"

namespace objtest {

// The headless editor with the layer "Meadow" selected, holding the entity "Crate" (a Transform at x
// 7). "Object List", "Components" and the archetype editor are placed side by side, clear of the other
// test windows; rows, buttons and menu items are found by their ImGui ids and pressed with the mouse
// or the keyboard as a user would.
class ObjectPannelTest : public edtest::SceneViewTest {
protected:
    static constexpr float kTop = 620.0f;

    void SetUp() override {
        SceneViewTest::SetUp();
        ChangeLog::ClearForTests();
        QWMessageBoxClearRecord();
        layer = editor.AddLayer("Meadow");
        store = layer->GetECS();
        crate = AddEntity(*store, "Crate", R"({"PosX": 7})");
        SelectLayer(layer);
        Frame();
        Place("Object List", 100.0f);
        Place("Components", 520.0f);
        Place("Archetype Editor###Arch", 940.0f);
        for (const char* other : {"Console", "Content Browser", "Layers", "Scene Hierarchy", "Behaviour Editor"}) {
            ImGui::SetWindowPos(other, ImVec2(1400.0f, 700.0f));
            ImGui::SetWindowCollapsed(other, true);
        }
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
        Frame();
    }
    void TearDown() override {
        ChangeLog::ClearForTests();
        QWMessageBoxClearRecord();
        SceneViewTest::TearDown();
    }

    static void Place(const char* window, float left) {
        ImGui::SetWindowPos(window, ImVec2(left, kTop));
        ImGui::SetWindowSize(window, ImVec2(400.0f, 420.0f));
        ImGui::SetWindowCollapsed(window, false);
    }
    ObjectPannel& Panel() { return *editor.Host().GetObjectPannel(); }

    // An entity of the store with a Transform read from `transform`.
    static unsigned AddEntity(ECS& ecs, const std::string& name, const std::string& transform = "{}") {
        const unsigned id = ecs.EManager().Create();
        qwtest::AddFromJson<Transform>(ecs, id, transform, name);
        return id;
    }
    void SelectLayer(Scene* selected) {
        editor.Host().mSelectedLayerName = selected->GetName();
        editor.Host().mSelectedLayer = selected;
        editor.Host().mSelectedEntity = 0;
    }

    static ImGuiWindow* Window(const char* name) { return ImGui::FindWindowByName(name); }
    // The row of an entity in the object list; a child's row under its open parent's row.
    static ImGuiID RowId(unsigned id, ImGuiID parentRow = 0) {
        void* pointer = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        return ImHashData(&pointer, sizeof(pointer), parentRow != 0 ? parentRow : Window("Object List")->ID);
    }
    static ImGuiID ItemId(const char* window, const char* label) { return ImHashStr(label, 0, Window(window)->ID); }

    // Whether the window draws the widget this frame; its screen rectangle in `rect`.
    bool Drawn(const char* window, ImGuiID id, ImRect* rect = nullptr) {
        ImGuiWindow* found = Window(window);
        ImGui::FocusWindow(found);
        ImGui::SetFocusID(id, found);
        Frame();
        const bool alive = ImGui::GetCurrentContext()->NavIdIsAlive;
        if (alive && rect != nullptr)
            *rect = ImGui::WindowRectRelToAbs(found, found->NavRectRel[ImGuiNavLayer_Main]);
        return alive;
    }
    // A click (left, or right with button 1) in the middle of a drawn widget.
    void Click(const char* window, ImGuiID id, int button = 0) {
        ImRect rect;
        ASSERT_TRUE(Drawn(window, id, &rect)) << "no widget " << id << " in " << window;
        ClickAt(ImVec2(rect.Min.x + 30.0f, rect.GetCenter().y), button);
    }
    // Chooses `item` of the context menu that a right click on the row opens.
    void RowMenu(ImGuiID row, const char* item) {
        Click("Object List", row, 1);
        ChooseInOpenMenu(item);
    }
    // Presses a button of a window as the keyboard would.
    void Press(const char* window, const char* label) {
        ImGui::SetWindowFocus(window);
        Frame();
        ImGui::ActivateItem(ItemId(window, label));
        Frame();
        Frame();
    }
    // A content-browser entry dropped in the middle of the window, and one more frame.
    void DropOn(const char* window, const std::string& file) {
        ImGuiWindow* target = Window(window);
        DropEntry(file, ImVec2(target->Pos.x + 200.0f, target->Pos.y + 300.0f));
        Frame();
    }
    // Runs the layer store's deferred destruction.
    void Sweep(ECS& ecs) { ecs.Update(); }

    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const ChangeLogEntry& entry : ChangeLog::UndoStack())
            labels.push_back(entry.label);
        return labels;
    }
    static std::string NewestLabel() {
        return ChangeLog::UndoStack().empty() ? std::string() : ChangeLog::UndoStack().back().label;
    }
    static std::vector<std::string> Named(ECS& ecs, const std::string& name) {
        std::vector<std::string> found;
        for (const auto& [id, entityName] : ecs.EManager().EntityList())
            if (entityName == name && !ecs.EManager().IsDestroyed(id))
                found.push_back(entityName);
        return found;
    }
    static unsigned IdOf(ECS& ecs, const std::string& name) {
        for (const auto& [id, entityName] : ecs.EManager().EntityList())
            if (entityName == name && !ecs.EManager().IsDestroyed(id))
                return id;
        return 0;
    }

    Scene* layer = nullptr;
    ECS* store = nullptr;
    unsigned crate = 0;
};

} // namespace objtest

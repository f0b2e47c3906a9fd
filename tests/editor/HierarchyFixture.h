#pragma once
#include <string>
#include <vector>

#include "SceneViewFixture.h"
#include "editor/ChangeLog.h"
#include "scene/ScenePackage.h"

namespace edtest {

// The headless editor with the "Layers" and "Scene Hierarchy" windows placed side by side, clear of
// the scene view and the other windows, and a package of layers loaded by the real scene manager.
class HierarchyTest : public SceneViewTest {
protected:
    static constexpr float kLayersLeft = 1000.0f, kLayersTop = 100.0f;
    static constexpr float kHierarchyLeft = 1450.0f, kHierarchyTop = 300.0f;

    void SetUp() override {
        SceneViewTest::SetUp();
        // A load screen package, as the game has one: a package switch passes through it.
        editor.dir.Write("Data/Scenes/ScenePkg/Load Screen.scene", R"({"list": []})");
        ImGui::SetWindowPos("Console", ImVec2(0.0f, 950.0f));
        ImGui::SetWindowSize("Console", ImVec2(300.0f, 100.0f));
        ImGui::SetWindowPos("Content Browser", ImVec2(320.0f, 950.0f));
        ImGui::SetWindowSize("Content Browser", ImVec2(300.0f, 100.0f));
        ImGui::SetWindowPos("Layers", ImVec2(kLayersLeft, kLayersTop));
        ImGui::SetWindowSize("Layers", ImVec2(400.0f, 400.0f));
        ImGui::SetWindowPos("Scene Hierarchy", ImVec2(kHierarchyLeft, kHierarchyTop));
        ImGui::SetWindowSize("Scene Hierarchy", ImVec2(400.0f, 400.0f));
        Frame();
    }

    // Packages listed in paths.json, each a package file of the given layers; the first is loaded.
    void Packages(const std::vector<std::string>& names,
                  std::initializer_list<std::pair<const char*, const char*>> layers) {
        std::string list;
        for (const std::string& name : names)
            list += std::string(list.empty() ? "" : ",") + R"({"path": ")" + name + "\"}";
        editor.dir.Write("Data/Scenes/paths.json", "{\"list\": [" + list + "]}");
        for (const std::string& name : names)
            if (name != names.front())
                editor.dir.Write("Data/Scenes/ScenePkg/" + name + ".scene", R"({"list": []})");
        for (const std::string& name : ScenePackage::ReadPackageList())
            editor.scenes.AddPackage(name);
        LoadPackage(names.front(), layers);
        Frame();
    }

    // Row `index` of a list window (rows are as tall as the first font, one item spacing apart).
    static ImVec2 Row(const char* window, int index) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        const float font = ImGui::GetIO().Fonts->Fonts[0]->FontSize;
        const float pitch = font + ImGui::GetStyle().ItemSpacing.y;
        return ImVec2(found->DC.CursorStartPos.x + 60.0f, found->DC.CursorStartPos.y + pitch * index + font / 2.0f);
    }
    void Click(ImVec2 at, int button = 0) { ClickAt(at, button); }
    // Chooses `item` of the context menu that a right click on `row` opens.
    void ContextMenu(ImVec2 row, const char* item) {
        Click(row, 1);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        ImGuiWindow* popup = g.OpenPopupStack.back().Window;
        ASSERT_NE(popup, nullptr);
        ImGui::ActivateItem(ImHashStr(item, 0, popup->ID));
        Frame();
        Frame();
    }
    // Presses a widget of a window by its ID path (the IDs pushed around it, then its label).
    void Press(const char* window, std::initializer_list<int> scopes, const char* label) {
        ImGui::ActivateItem(ItemId(window, scopes, label));
        Frame();
        Frame();
    }
    static ImGuiID ItemId(const char* window, std::initializer_list<int> scopes, const char* label) {
        ImGuiID id = ImGui::FindWindowByName(window)->ID;
        for (int scope : scopes)
            id = ImHashData(&scope, sizeof(scope), id);
        return ImHashStr(label, 0, id);
    }
    // Replaces the text of the input `label` of the window by `text`, typed; Enter when `enter`.
    void Type(const char* window, const char* label, const std::string& text, bool enter) {
        ImGui::SetWindowFocus(window);
        TypeInto(ItemId(window, {}, label), text, enter);
    }
    // A content-browser entry dropped at `at`, and one more frame.
    void Drop(const std::string& file, ImVec2 at) {
        DropEntry(file, at);
        Frame();
    }
    // Runs the scene manager's frames until its switch is over.
    void FinishSwitch() {
        for (int frame = 0; frame < 200 && editor.scenes.SwitchPending(); ++frame) {
            Frame();
            editor.scenes.Update();
        }
        ASSERT_FALSE(editor.scenes.SwitchPending());
    }
    std::vector<std::string> LayerNames() {
        std::vector<std::string> names;
        for (Scene* layer : editor.scenes.GetSceneList())
            names.push_back(layer->GetName());
        return names;
    }
    static std::string NewestLabel() {
        return ChangeLog::UndoStack().empty() ? std::string() : ChangeLog::UndoStack().back().label;
    }
    static ImVec2 InLayers() { return ImVec2(kLayersLeft + 200.0f, kLayersTop + 300.0f); }
    static ImVec2 InHierarchy() { return ImVec2(kHierarchyLeft + 200.0f, kHierarchyTop + 300.0f); }
};

} // namespace edtest

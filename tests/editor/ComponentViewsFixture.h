#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "SceneViewFixture.h"
#include "platform/MessageBox.h"
#include "ecs/ComponentTypes.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentViews.h"
#include "support/StoreTest.h"

namespace viewtest {

// The headless editor with one layer "Meadow" holding the entity "Crate", selected, so that the
// "Components" window (placed at (1000, 260), 480 x 780, clear of the other test windows) draws its
// components through their views. Widgets are found by their ImGui id path and driven with the mouse
// and the keyboard as a user would.
class ComponentViewsTest : public edtest::SceneViewTest {
protected:
    static constexpr float kLeft = 1000.0f, kTop = 260.0f, kWidth = 480.0f, kHeight = 780.0f;
    static constexpr int kEnter = 257;

    void SetUp() override {
        SceneViewTest::SetUp();
        ChangeLog::ClearForTests();
        QWMessageBoxClearRecord();
        layer = editor.AddLayer("Meadow");
        store = layer->GetECS();
        entity = store->EManager().Create();
        store->EManager().Add(entity, "Crate", std::string_view());
        Select(entity);
        Frame();
        ImGui::SetWindowPos("Components", ImVec2(kLeft, kTop));
        ImGui::SetWindowSize("Components", ImVec2(kWidth, kHeight));
        ImGui::SetWindowFocus("Components");
        // Two presses of one widget a few frames apart are two presses, never a double click (which
        // turns a drag into a text field).
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
        Frame();
    }
    void TearDown() override {
        ChangeLog::ClearForTests();
        QWMessageBoxClearRecord();
        SceneViewTest::TearDown();
    }

    void Select(unsigned id) {
        editor.Host().mSelectedLayerName = "Meadow";
        editor.Host().mSelectedLayer = layer;
        editor.Host().mSelectedEntity = id;
    }
    template <class T>
    T& Add(const std::string& json = "{}") {
        return qwtest::AddFromJson<T>(*store, entity, json, "Crate");
    }

    static ImGuiWindow* Components() { return ImGui::FindWindowByName("Components"); }
    // The id of a widget of the view of `type`: the window, the component's scope, its header, then
    // the labels (ids) of the nested scopes and the widget.
    static ImGuiID Id(std::string_view type, std::initializer_list<const char*> path) {
        ImGuiID id = Components()->ID;
        const int scope = static_cast<int>(ComponentTypes::Index(type));
        id = ImHashData(&scope, sizeof(scope), id);
        id = ImHashStr("##header", 0, id);
        for (const char* label : path)
            id = ImHashStr(label, 0, id);
        return id;
    }
    // The screen rectangle of a widget of the "Components" window, found through keyboard focus;
    // an empty one (and a failure) when no such widget is drawn.
    ImRect Rect(ImGuiID id) {
        ImGuiWindow* window = Components();
        ImGui::FocusWindow(window);
        ImGui::SetFocusID(id, window);
        Frame();
        if (!ImGui::GetCurrentContext()->NavIdIsAlive) {
            ADD_FAILURE() << "no widget with id " << id << " in the Components window";
            return ImRect();
        }
        return ImGui::WindowRectRelToAbs(window, window->NavRectRel[ImGuiNavLayer_Main]);
    }
    bool Drawn(ImGuiID id) {
        ImGuiWindow* window = Components();
        ImGui::FocusWindow(window);
        ImGui::SetFocusID(id, window);
        Frame();
        return ImGui::GetCurrentContext()->NavIdIsAlive;
    }
    // Presses the widget with the mouse held at its centre and moves it right by `dx` in each of
    // `steps` frames, then lets go.
    void Drag(ImGuiID id, float dx, int steps) {
        const ImVec2 at = Rect(id).GetCenter();
        ImGui::SetWindowFocus("Components");
        Frame(at, false);
        Frame(at, true);
        for (int step = 1; step <= steps; ++step)
            Frame(ImVec2(at.x + dx * static_cast<float>(step), at.y), true);
        Frame(ImVec2(at.x + dx * static_cast<float>(steps), at.y), false);
    }
    // Presses a button as the keyboard would.
    void Press(ImGuiID id) {
        ImGui::SetWindowFocus("Components");
        ImGui::ActivateItem(id);
        Frame();
        Frame();
    }
    // Types `text` into the text field (its old text selected and replaced); Enter when asked.
    void Type(ImGuiID id, const std::string& text, bool enter) {
        ImGui::SetWindowFocus("Components");
        TypeInto(id, text, enter);
    }
    // A content-browser entry dropped on the widget, and one more frame.
    void DropOn(const std::string& file, ImGuiID id) {
        const ImVec2 at = Rect(id).GetCenter();
        ImGui::SetWindowFocus("Components");
        Frame();
        DropEntry(file, at);
        Frame();
    }

    // The text the entity's components draw, captured through ImGui's log from a window of the
    // test's own in one editor frame. The log puts a blank between the items of one line: runs of
    // blanks read as one.
    std::string DrawnText() {
        std::string text;
        Frame(ImVec2(1800.0f, 1000.0f), false, [&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::Begin("Logged Components");
            ImGui::LogToBuffer();
            editor.Host().GetComponentViews()->DrawComponents(store, entity);
            text = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::LogFinish();
            ImGui::End();
        });
        // The logged window goes, and the focus settles, before the next widget is looked for.
        Frame();
        std::string single;
        for (char c : text)
            if (c != ' ' || single.empty() || single.back() != ' ')
                single.push_back(c);
        return single;
    }

    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const ChangeLogEntry& entry : ChangeLog::UndoStack())
            labels.push_back(entry.label);
        return labels;
    }

    Scene* layer = nullptr;
    ECS* store = nullptr;
    unsigned entity = 0;
};

} // namespace viewtest

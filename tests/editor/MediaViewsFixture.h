#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "../core/ScriptedInputBackend.h"
#include "core/Input.h"
#include "platform/MessageBox.h"
#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentViews.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Texture.h"
#include "support/ContentDragSource.h"
#include "support/EngineHarness.h"
#include "support/HeadlessImGui.h"
#include "support/StoreTest.h"
#include "support/TempDir.h"

namespace mediaviews {

// One component view drawn alone in a window "Views" (at (10, 10), 700 x 1000) of a headless ImGui
// context, frame after frame, over a bare store; the sprite-source and mesh managers are registered,
// textures never decode, input is scripted and the working folder is a temporary one.
class MediaViewsTest : public ::testing::Test {
protected:
    static constexpr int kEnter = 257;

    void SetUp() override {
        InputBackend::slot.Install(&input);
        Input::ResetForTests();
        QWMessageBoxClearRecord();
        ChangeLog::ClearForTests();
        Texture::SetTaskRunner([](std::function<void()>) {});
        ImGui::GetIO().KeyMap[ImGuiKey_A] = 'A';
        ImGui::GetIO().KeyMap[ImGuiKey_V] = 'V';
    }
    void TearDown() override {
        sources.Shutdown();
        meshes.Shutdown();
        QWMessageBoxClearRecord();
    }

    unsigned Entity() { return ecs.EManager().Create(); }

    // One frame: the view, then `extra` (windows of the test's own), then the input snapshot.
    void Frame(const std::function<void()>& extra = {}) {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
        ImGui::SetNextWindowSize(ImVec2(700.0f, 1000.0f));
        ImGui::Begin("Views");
        if (view)
            view();
        contentBottom = ImGui::GetCurrentWindow()->DC.CursorMaxPos.y;
        ImGui::End();
        if (extra)
            extra();
        ImGui::Render();
        Input::Update();
    }

    static ImGuiWindow* Window() { return ImGui::FindWindowByName("Views"); }
    static ImGuiID Id(const char* label) { return ImHashStr(label, 0, Window()->ID); }

    // The rectangle of the widget `label` of the view window, as the last frame laid it out; empty
    // when the view drew no such widget.
    ImRect ItemRect(const char* label) {
        // A navigation start pending from the window's first frame would move the focus again.
        Frame();
        ImGui::SetFocusID(Id(label), Window());
        Window()->NavRectRel[0] = ImRect();
        Frame();
        ImGuiContext& g = *ImGui::GetCurrentContext();
        if (g.NavId != Id(label) || !g.NavIdIsAlive)
            return ImRect();
        return ImGui::WindowRectRelToAbs(Window(), Window()->NavRectRel[0]);
    }
    bool Drawn(const char* label) {
        const ImRect rect = ItemRect(label);
        return rect.GetWidth() > 0.0f;
    }

    // Presses a button or box of the view window (or of the open popup when `inPopup`).
    void Press(const char* label, bool inPopup = false) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ImGuiID id = Id(label);
        if (inPopup) {
            ASSERT_FALSE(g.OpenPopupStack.empty());
            id = ImHashStr(label, 0, g.OpenPopupStack.back().Window->ID);
        }
        ImGui::ActivateItem(id);
        Frame();
        Frame();
    }

    // Replaces the text of the field (or the value of the drag) `label` by `text` in one frame: the
    // field is opened for typing, all selected and `text` pasted. Enter (the engine's key) when `enter`.
    void Type(const char* label, const std::string& text, bool enter) {
        ImGui::SetWindowFocus("Views");
        ImGui::ActivateItem(Id(label));
        ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
        Frame();
        ASSERT_EQ(ImGui::GetActiveID(), Id(label)) << label;
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = true;
        io.KeysDown['A'] = true;
        Frame();
        io.KeysDown['A'] = false;
        ImGui::SetClipboardText(text.c_str());
        io.KeysDown['V'] = true;
        Frame();
        io.KeysDown['V'] = false;
        io.KeyCtrl = false;
        Frame();
        if (enter) {
            input.keys.insert(kEnter);
            Frame();
            input.keys.erase(kEnter);
            Frame();
        }
        ImGui::ClearActiveID();
        Frame();
    }

    // Drags the widget `label` with the mouse `dx` pixels to the right.
    void DragRight(const char* label, float dx) {
        const ImRect rect = ItemRect(label);
        ASSERT_GT(rect.GetWidth(), 0.0f) << label;
        mouse = rect.GetCenter();
        Frame();
        down = true;
        Frame();
        for (int step = 1; step <= 4; ++step) {
            mouse.x = rect.GetCenter().x + dx * static_cast<float>(step) / 4.0f;
            Frame();
        }
        down = false;
        Frame();
        mouse = ImVec2(-100.0f, -100.0f);
        Frame();
    }

    // A content-browser entry named `file` dragged from a window of its own and dropped on the
    // widget `label` of the view.
    void DropOn(const char* label, const std::string& file) {
        const ImRect target = ItemRect(label);
        ASSERT_GT(target.GetWidth(), 0.0f) << label;
        auto source = [&file] { qwtest::ContentDragSource(file, 800.0f); };
        mouse = ImVec2(880.0f, 120.0f);
        Frame(source);
        down = true;
        Frame(source);
        mouse = ImVec2(900.0f, 140.0f);
        Frame(source);
        mouse = target.GetCenter();
        Frame(source);
        down = false;
        Frame(source);
        mouse = ImVec2(-100.0f, -100.0f);
        Frame();
    }

    static std::string NewestLabel() {
        return ChangeLog::UndoStack().empty() ? std::string() : ChangeLog::UndoStack().back().label;
    }

    qwtest::HeadlessImGui imgui{ImVec2(1280.0f, 1040.0f)};
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd{dir.Path()};
    qwtest::ScriptedInputBackend input;
    qwtest::EngineHarness engine{qwtest::Modules<QWSpriteSourceManager, QWMeshManager>()};
    QWSpriteSourceManager& sources = engine.Get<QWSpriteSourceManager>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    ECS ecs;
    ComponentViews views{nullptr};
    std::function<void()> view;
    ImVec2 mouse{-100.0f, -100.0f};
    bool down = false;
    float contentBottom = 0.0f;
};

} // namespace mediaviews

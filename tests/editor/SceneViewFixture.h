#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "HeadlessEditor.h"
#include "audio/QWSound.h"
#include "editor/ChangeLog.h"
#include "editor/GizmoMath.h"
#include "editor/SceneViewPannel.h"
#include "game/QWCutsceneManager.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "ecs/QWComponentFactory.h"
#include "support/ContentDragSource.h"
#include "ui/QWMenuManager.h"

namespace edtest {

// The headless editor with the modules play and stop work with (component factory, cameras,
// cut-scenes, menus). The "Sceneview" window is placed at (100, 100), 800 x 500, in front.
class SceneViewTest : public ::testing::Test {
protected:
    static constexpr float kLeft = 100.0f, kTop = 100.0f, kWidth = 800.0f, kHeight = 500.0f;

    void SetUp() override {
        SceneViewPannel::ResetForTests();
        QWSound::ResetForTests();
        ChangeLog::ClearForTests();
        factory.Init();
        // The projection only: no program is made without a context.
        renderer.mWidth = 1920;
        renderer.mHeight = 1080;
        cameras.InitCameras();
        std::filesystem::create_directories(editor.dir.Path() / "Data/Scenes/ScenePkg");
        std::filesystem::create_directories(editor.dir.Path() / "Data/Objects");
        Frame();
        ImGui::SetWindowPos("Sceneview", ImVec2(kLeft, kTop));
        ImGui::SetWindowSize("Sceneview", ImVec2(kWidth, kHeight));
        ImGui::SetWindowFocus("Sceneview");
        Frame();
    }
    void TearDown() override {
        cameras.Shutdown();
        SceneViewPannel::ResetForTests();
        QWSys::QWShowCursor(true);
    }

    SceneViewPannel& View() { return *editor.Host().GetSceneViewPannel(); }
    Camera* EditorCamera() { return cameras.GetCamera("editor"); }

    // One editor frame with the ImGui mouse at `mouse` (button 0 held while `down`); `extra` draws
    // windows of its own between the layer's update and the panels.
    void Frame(ImVec2 mouse = ImVec2(1800.0f, 1000.0f), bool down = false, const std::function<void()>& extra = {}) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        io.DeltaTime = 1.0f / 60.0f;
        editor.layer.Update();
        if (extra)
            extra();
        editor.layer.DrawPanel();
        editor.layer.Render();
        Input::Update();
        edtest::HeadlessEditor::Now() += 1.0 / 60.0;
        Time::UpdateDeltaTime();
    }
    // Presses OK on the open message box, if one is open.
    void DismissMessageBox(const char* caption) {
        // A box opened this frame is laid out in the next.
        Frame();
        ImGuiWindow* box = ImGui::FindWindowByName(caption);
        if (box == nullptr || !box->Active)
            return;
        const ImGuiStyle& style = ImGui::GetStyle();
        const ImVec2 ok(box->Pos.x + style.WindowPadding.x + 60.0f,
                        box->Pos.y + box->Size.y - style.WindowPadding.y - ImGui::GetFrameHeight() / 2.0f);
        Frame(ok, false);
        Frame(ok, true);
        Frame(ok, false);
        Frame();
    }
    bool AnswerQuestion(const char* caption, const char* answer) { return editor.AnswerQuestion(caption, answer); }
    // Activates the text field `id` of the focused window as the keyboard would, replaces its text
    // by `text`, typed (an empty text deletes it), and presses Enter (the engine's key) when asked.
    void TypeInto(ImGuiID id, const std::string& text, bool enter) {
        ImGui::ActivateItem(id);
        ImGui::GetCurrentContext()->NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
        Frame();
        ASSERT_EQ(ImGui::GetActiveID(), id);
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_A] = 'A';
        io.KeyCtrl = true;
        io.KeysDown['A'] = true;
        Frame();
        io.KeysDown['A'] = false;
        io.KeyCtrl = false;
        Frame();
        for (char c : text) {
            io.AddInputCharacter(static_cast<unsigned>(c));
            Frame();
        }
        if (text.empty()) {
            io.KeyMap[ImGuiKey_Delete] = 261;
            io.KeysDown[261] = true;
            Frame();
            io.KeysDown[261] = false;
            Frame();
        }
        if (enter) {
            editor.input.keys.insert(257);
            Frame();
            editor.input.keys.erase(257);
            Frame();
        }
    }
    // A click with the mouse button (0 left, 1 right) at `at`: over, pressed, released.
    void ClickAt(ImVec2 at, int button) {
        ImGuiIO& io = ImGui::GetIO();
        Frame(at, false);
        io.MouseDown[button] = true;
        Frame(at, button == 0);
        io.MouseDown[button] = false;
        Frame(at, false);
    }
    // Chooses `item` of the newest open popup or menu, as the keyboard would.
    void ChooseInOpenMenu(const char* item) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        ImGui::ActivateItem(ImHashStr(item, 0, g.OpenPopupStack.back().Window->ID));
        Frame();
        Frame();
    }
    static ImVec2 InView() { return ImVec2(kLeft + 400.0f, kTop + 250.0f); }
    // Where the gizmo of the view draws: over the game image.
    static GizmoMath::ScreenRect GizmoRect() {
        ImGuiWindow* window = ImGui::FindWindowByName("Sceneview");
        const float width = std::min(window->Size.x, window->Size.y / 9.0f * 16.0f);
        return {window->DC.CursorStartPos.x, window->DC.CursorStartPos.y, width, width / 16.0f * 9.0f};
    }

    // A content-browser entry named `file` dragged from a source window at (1500, 40) and dropped at `at`.
    void DropEntry(const std::string& file, ImVec2 at) {
        auto source = [&file] { qwtest::ContentDragSource(file, 1500.0f); };
        Frame(ImVec2(1580.0f, 120.0f), false, source);
        Frame(ImVec2(1580.0f, 120.0f), true, source);
        Frame(ImVec2(1600.0f, 140.0f), true, source);
        Frame(at, true, source);
        Frame(at, false, source);
    }

    // A package of the given layers, each with one entity with a Transform, loaded by the scene manager.
    void LoadPackage(const std::string& package, std::initializer_list<std::pair<const char*, const char*>> layers) {
        std::string list;
        for (const auto& [layer, entity] : layers) {
            editor.dir.Write("Data/Scenes/Layers/" + std::string(layer) + ".qws",
                             std::string(R"({"list": [{"name": ")") + entity +
                                 R"(", "components": [{"type": "Transform"}]}]})");
            list += std::string(list.empty() ? "" : ",") + R"({"path": ")" + layer + R"(", "active": 1})";
        }
        editor.dir.Write("Data/Scenes/ScenePkg/" + package + ".scene", "{\"list\": [" + list + "]}");
        editor.scenes.LoadLayers(package);
    }

    edtest::HeadlessEditor editor;
    QWComponentFactory& factory = editor.engine.Add<QWComponentFactory>();
    QWRenderer& renderer = editor.engine.Add<QWRenderer>();
    QWCameraController& cameras = editor.engine.Add<QWCameraController>();
    QWMenuManager& menus = editor.engine.Add<QWMenuManager>();
    QWCutsceneManager& cutscenes = editor.engine.Add<QWCutsceneManager>();
};

// Whether the layer's live store has an entity of that name.
inline bool HasEntity(Scene* layer, const std::string& name) {
    return layer != nullptr && layer->GetECS()->EManager().GetIDByName(name) != 0;
}

} // namespace edtest

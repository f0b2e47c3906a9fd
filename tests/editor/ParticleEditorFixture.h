#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "SceneViewFixture.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "editor/ParticleEditorPannel.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "particles/ParticleEmitter.h"
#include "particles/QWParticleComponentFactory.h"

namespace ptest {

// The headless editor in particle mode (the editor counts as attached, so emitters step by the
// editor's frame time), its working folder holding the shipped particle template, backdrops, the
// template's effect and sprite. The particle windows are placed apart from each other; widgets are
// found by their ImGui id path and driven as a user would.
class ParticleEditorTest : public edtest::SceneViewTest {
protected:
    void SetUp() override {
        SceneViewTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path source(qwtest::SourceDir());
        for (const char* file : {"Data/Objects/ParticleTemplate.json", "Data/Objects/ParticleBkg.json",
                                 "Data/Objects/ParticleBkgWhite.json", "Data/ParticleBehaviours/EmberTrail.json",
                                 "Data/ParticleSprites/TemplateParticleSprite.json"}) {
            fs::create_directories((editor.dir.Path() / file).parent_path());
            fs::copy_file(source / file, editor.dir.Path() / file, fs::copy_options::overwrite_existing);
        }
        particles.Init();
        QWEngine::editor = true;
        editor.Host().mParticleMode = true;
        Frame();
        Place("Emitter Systems", ImVec2(0.0f, 60.0f), ImVec2(370.0f, 500.0f));
        Place("Emitter Settings", ImVec2(0.0f, 560.0f), ImVec2(370.0f, 500.0f));
        Place("Preview", ImVec2(370.0f, 60.0f), ImVec2(1180.0f, 700.0f));
        ImGui::GetIO().MouseDoubleClickTime = 0.0f;
        Frame();
    }
    void TearDown() override {
        // The preview goes while the modules it drew with are still there.
        editor.layer.Shutdown();
        sources.Shutdown();
        meshes.Shutdown();
        SceneViewTest::TearDown();
    }

    static void Place(const char* window, ImVec2 at, ImVec2 size) {
        ImGui::SetWindowPos(window, at);
        ImGui::SetWindowSize(window, size);
    }
    ParticleEditorPannel& Panel() { return *editor.Host().GetParticleEditor(); }
    ECS& Store() { return *Panel().PreviewECS; }

    static ImGuiID ItemId(const char* window, const char* label) {
        return ImHashStr(label, 0, ImGui::FindWindowByName(window)->ID);
    }
    // Presses a widget of a window as the keyboard would.
    void Press(const char* window, ImGuiID id) {
        ImGui::SetWindowFocus(window);
        ImGui::ActivateItem(id);
        Frame();
        Frame();
    }
    void Press(const char* window, const char* label) { Press(window, ItemId(window, label)); }
    // Replaces the text of a field of the window by `text`, typed.
    void Type(const char* window, const char* label, const std::string& text) {
        ImGui::SetWindowFocus(window);
        TypeInto(ItemId(window, label), text, false);
        // Leaving the field.
        ImGui::SetWindowFocus("Preview");
        Frame();
    }
    // The screen rectangle of a widget, found through keyboard focus.
    ImRect Rect(const char* window, ImGuiID id) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        ImGui::FocusWindow(found);
        ImGui::SetFocusID(id, found);
        Frame();
        if (!ImGui::GetCurrentContext()->NavIdIsAlive) {
            ADD_FAILURE() << "no widget with id " << id << " in " << window;
            return ImRect();
        }
        return ImGui::WindowRectRelToAbs(found, found->NavRectRel[ImGuiNavLayer_Main]);
    }
    // Drags a widget with the mouse by `dx` in each of `steps` frames.
    void Drag(const char* window, const char* label, float dx, int steps) {
        const ImVec2 at = Rect(window, ItemId(window, label)).GetCenter();
        ImGui::SetWindowFocus(window);
        Frame(at, false);
        Frame(at, true);
        for (int step = 1; step <= steps; ++step)
            Frame(ImVec2(at.x + dx * static_cast<float>(step), at.y), true);
        Frame(ImVec2(at.x + dx * static_cast<float>(steps), at.y), false);
    }
    void Click(ImVec2 at) {
        Frame(at, false);
        Frame(at, true);
        Frame(at, false);
    }
    static bool Drawn(const char* window) {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        return found != nullptr && found->Active;
    }
    // Right-clicks at `at` and chooses `item` of the context menu that opens.
    void ContextMenu(ImVec2 at, const char* item) {
        ImGuiIO& io = ImGui::GetIO();
        Frame(at, false);
        io.MouseDown[1] = true;
        Frame(at, false);
        io.MouseDown[1] = false;
        Frame(at, false);
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty());
        ASSERT_NE(g.OpenPopupStack.back().Window, nullptr);
        ImGui::ActivateItem(ImHashStr(item, 0, g.OpenPopupStack.back().Window->ID));
        Frame();
        Frame();
    }
    // Opens the menu of the "Particle Editor" menu bar titled `menu` and, when given, chooses `item`.
    void Menu(const char* menu, const char* item = nullptr) {
        ImGuiWindow* window = ImGui::FindWindowByName("Particle Editor");
        ASSERT_NE(window, nullptr);
        ImGui::ActivateItem(ImHashStr(menu, 0, ImHashStr("##menubar", 0, window->ID)));
        Frame();
        Frame();
        if (item == nullptr)
            return;
        ImGuiContext& g = *ImGui::GetCurrentContext();
        ASSERT_FALSE(g.OpenPopupStack.empty()) << menu;
        ASSERT_NE(g.OpenPopupStack.back().Window, nullptr);
        ImGui::ActivateItem(ImHashStr(item, 0, g.OpenPopupStack.back().Window->ID));
        Frame();
        Frame();
    }
    // The middle of the row `index` of the emitter list (rows are one line of text each).
    static ImVec2 Row(int index) {
        ImGuiWindow* window = ImGui::FindWindowByName("Emitter Systems");
        const float font = ImGui::GetFontSize();
        const float pitch = font + ImGui::GetStyle().ItemSpacing.y;
        return ImVec2(window->DC.CursorStartPos.x + 20.0f, window->DC.CursorStartPos.y + pitch * index + font / 2.0f);
    }
    unsigned AddEmitter() {
        const size_t before = Emitters();
        Press("Emitter Systems", "Add Emitter");
        EXPECT_EQ(Emitters(), before + 1);
        return LastEmitter();
    }
    // Emitters in the preview.
    size_t Emitters() {
        auto* manager = Store().FindComponentManager<ParticleEmitter>();
        return manager != nullptr ? manager->Size() : 0u;
    }
    unsigned LastEmitter() {
        std::vector<unsigned> ids;
        if (auto* manager = Store().FindComponentManager<ParticleEmitter>())
            manager->CollectIds(ids);
        return ids.empty() ? 0u : *std::max_element(ids.begin(), ids.end());
    }
    static size_t Live(const ParticleEmitter& emitter) {
        size_t live = 0;
        for (const Particle& particle : emitter.GetSettings().ParticlePool)
            live += particle.alive ? 1 : 0;
        return live;
    }
    std::string Read(const std::string& relative) { return editor.dir.Read(relative); }

    QWParticleComponentFactory& particles = editor.engine.Add<QWParticleComponentFactory>();
    QWSpriteSourceManager& sources = editor.engine.Add<QWSpriteSourceManager>();
    QWMeshManager& meshes = editor.engine.Add<QWMeshManager>();
};

} // namespace ptest

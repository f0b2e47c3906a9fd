#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include <imgui.h>
#include <imgui_internal.h>

#include "../core/ScriptedInputBackend.h"
#include "../core/TestHome.h"
#include "core/Input.h"
#include "platform/MessageBox.h"
#include "core/QWOptions.h"
#include "system/QWSys.h"
#include "core/Time.h"
#include "editor/ImGuiLayer.h"
#include "editor/ImGuiPannel.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace edtest {

// The editor layer attached to an engine with the system, options and scene-manager modules, run
// without a window: ImGui alone, with its display size set and its font atlas built by the layer.
// The working folder is a temporary one with the editor's templates; input is scripted and the clock
// advances by hand. With `fonts`, the editor's own fonts are in the working folder (otherwise ImGui's
// default font is used).
class HeadlessEditor {
public:
    explicit HeadlessEditor(bool fonts = false) : cwd(dir.Path()) {
        namespace fs = std::filesystem;
        fs::create_directories(dir.Path() / "Data/Scenes/Layers");
        fs::create_directories(dir.Path() / "Templates");
        for (const char* name : {"imgui.ini", "New Script.cpp"})
            fs::copy_file(fs::path(qwtest::SourceDir()) / "Templates" / name, dir.Path() / "Templates" / name);
        if (fonts)
            fs::copy(fs::path(qwtest::SourceDir()) / "Fonts", dir.Path() / "Fonts");

        InputBackend::slot.Install(&input);
        Time::ResetForTests();
        Now() = 0.0;
        Time::SetClockSource(&Clock);
        Time::UpdateDeltaTime();
        Input::ResetForTests();
        QWMessageBoxClearRecord();

        sys.GetGuiLayer() = &layer;
        layer.SetParent(&engine.Engine());
        layer.Init();
        ImGui::GetIO().DisplaySize = ImVec2(1920.0f, 1080.0f);
        ImGui::GetIO().IniFilename = nullptr;
    }

    ~HeadlessEditor() {
        layer.Shutdown();
        scenes.Shutdown();
        sys.GetGuiLayer() = nullptr;
        QWMessageBoxClearRecord();
    }

    static double& Now() {
        static double now = 0.0;
        return now;
    }
    static double Clock() { return Now(); }

    ImGuiPannel& Host() { return *layer.GetPannel(); }

    // One editor frame in the system module's order (layer update, panels, render), then the input
    // snapshot, `poll` (this frame's window events) and the clock, `seconds` later.
    void Frame(double seconds = 1.0 / 60.0, const std::function<void()>& poll = {}) {
        ImGui::GetIO().DeltaTime = static_cast<float>(seconds);
        layer.Update();
        layer.DrawPanel();
        layer.Render();
        Input::Update();
        if (poll)
            poll();
        Now() += seconds;
        Time::UpdateDeltaTime();
    }

    // Presses the button `answer` of the open question `caption` (as a click on it would); false when
    // no such question is shown.
    bool AnswerQuestion(const char* caption, const char* answer) {
        // A box opened this frame is laid out in the next.
        Frame();
        ImGuiWindow* box = ImGui::FindWindowByName(caption);
        if (box == nullptr || !box->Active)
            return false;
        ImGui::ActivateItem(ImHashStr(answer, 0, box->ID));
        Frame();
        Frame();
        return true;
    }

    // A layer named `name` in the scene manager's list.
    Scene* AddLayer(const std::string& name) {
        Scene* scene = new Scene();
        scene->AddName(name);
        scenes.AddScene(scene);
        return scene;
    }

    qwtest::TestHome home;
    qwtest::TempDir dir;
    qwtest::ScopedCwd cwd;
    qwtest::ScriptedInputBackend input;
    qwtest::EngineHarness engine{qwtest::Modules<QWSys, QWOptions, QWSceneManager>()};
    QWSys& sys = engine.Get<QWSys>();
    QWOptions& options = engine.Get<QWOptions>();
    QWSceneManager& scenes = engine.Get<QWSceneManager>();
    ImGuiLayer layer;
};

} // namespace edtest

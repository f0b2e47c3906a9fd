#pragma once
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_glfw.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../../launcher/Modules.h"
#include "../core/ScriptedInputBackend.h"
#include "../core/TestHome.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "editor/ImGuiLayer.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

namespace editorgl {

// The ImGui window of that name was drawn in the last frame.
inline bool Drawn(const char* window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    return found != nullptr && found->Active;
}

// Copies the game's content folders into `copy` and makes it the working folder while the result lives.
inline std::unique_ptr<qwtest::ScopedCwd> WorkOnContentCopy(const qwtest::TempDir& copy) {
    namespace fs = std::filesystem;
    for (const char* folder : {"Data", "Fonts", "Templates"})
        fs::copy(fs::path(qwtest::SourceDir()) / folder, copy.Path() / folder, fs::copy_options::recursive);
    return std::make_unique<qwtest::ScopedCwd>(copy.Path());
}

// The game's 23 modules in a visible window (the mouse is moved over it), with the editor attached
// the way the grave key attaches it. What a session needs in the game before the editor comes (a
// level to edit) goes into BeforeAttach.
class GLEditorSession : public ::testing::Test {
protected:
    void SetUp() override {
        QWEngine::ClearRegistryForTests();
        QWMessageBoxClearRecord();
        RegisterModules(engine, [this]<class T>() -> Module* {
            modules.push_back(std::make_unique<T>());
            return modules.back().get();
        });
        ASSERT_EQ(glfwInit(), GLFW_TRUE) << qwtest::kNoContext;
        glfwDefaultWindowHints();
        QWSysInitInfo info;
        info.width = windowWidth;
        info.height = windowHeight;
        sys = engine.Get<QWSys>();
        ASSERT_NE(sys, nullptr);
        ASSERT_EQ(sys->InitWindow(&info), 1) << qwtest::kNoContext;
        window = info.window;
        testing::internal::CaptureStdout();
        capturing = true;
        engine.Init();
        started = true;
        engine.Update(0.0f);
        BeforeAttach();
        if (HasFatalFailure())
            return;
        engine.Get<QWOptions>()->debugOn = true;
        sys->HandleDebugKey(QWSys::KeyGrave);
        layer = sys->GetGuiLayer();
        ASSERT_NE(layer, nullptr);
        // The attach warning would hold the mouse in its modal box.
        QWMessageBoxClearRecord();
        Hover(ImVec2(1700.0f, 860.0f));
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        // The attached editor opens the running package again from its files.
        QWSceneManager* scenes = engine.Get<QWSceneManager>();
        for (int frame = 0; frame < 600 && scenes->SwitchPending(); ++frame)
            Frame();
        capturing = false;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
    }
    // Also after a SetUp that stopped half way: what was started is ended, nothing else.
    void TearDown() override {
        InputBackend::slot.Reset();
        if (capturing) {
            capturing = false;
            std::cout << testing::internal::GetCapturedStdout();
        }
        if (started) {
            testing::internal::CaptureStdout();
            engine.Shutdown();
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
        } else {
            if (window != nullptr)
                glfwDestroyWindow(window);
            glfwTerminate();
        }
        started = false;
        window = nullptr;
        if (sys != nullptr) {
            if (layer == nullptr)
                layer = sys->GetGuiLayer();
            sys->GetGuiLayer() = nullptr;
        }
        delete layer;
        layer = nullptr;
        QWEngine::editor = false;
        QWMessageBoxClearRecord();
        QWEngine::ClearRegistryForTests();
    }

    // Runs after the engine's first update, before the editor is attached.
    virtual void BeforeAttach() {}

    // The game switches to the package, as it goes there, and is waited for (in BeforeAttach).
    void OpenInGame(const std::string& package) {
        QWSceneManager* scenes = engine.Get<QWSceneManager>();
        scenes->SwitchScene(package, false, -1.0f);
        for (int frame = 0; frame < 600 && scenes->SwitchPending(); ++frame)
            engine.Update(0.0f);
    }
    // The editor's selection: the layer and its entity (0 for none), as a click in their lists sets it.
    void SelectInEditor(Scene& selected, unsigned entity) {
        ImGuiPannel& host = *layer->GetPannel();
        host.mSelectedLayerName = selected.GetName();
        host.mSelectedLayer = &selected;
        host.mSelectedEntity = entity;
    }
    // "Save Scene" of the Scene Hierarchy pressed, and frames for the save: what they printed.
    std::string PressSaveScene() {
        testing::internal::CaptureStdout();
        ImGui::ActivateItem(ImHashStr("Save Scene", 0, ImGui::FindWindowByName("Scene Hierarchy")->ID));
        for (int frame = 0; frame < 10; ++frame)
            Frame();
        return testing::internal::GetCapturedStdout();
    }

    // The pointer over the window at `at`; the left button held during the next frame while `down`.
    void Hover(ImVec2 at) {
        glfwSetCursorPos(window, at.x, at.y);
        ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
    }
    void Frame(bool down = false) {
        if (down)
            ImGui_ImplGlfw_MouseButtonCallback(window, 0, GLFW_PRESS, 0);
        engine.Update(0.0f);
    }
    // A click: over, pressed, released.
    void Click(ImVec2 at) {
        Hover(at);
        Frame();
        Frame(true);
        Frame();
    }
    // With QW_SCREENSHOT set, the editor's next frame is written to the PNG file it names.
    void ScreenshotIfAsked() {
        const char* shot = std::getenv("QW_SCREENSHOT");
        if (shot == nullptr)
            return;
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        sys->FrameStart();
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        stbi_flip_vertically_on_write(1);
        stbi_write_png(shot, width, height, 4, rgba.data(), width * 4);
    }

    // The size of the game's window; a session may ask for another before SetUp.
    int windowWidth = 1720;
    int windowHeight = 880;
    IEngine& engine = QWEngine::Instance();
    std::vector<std::unique_ptr<Module>> modules;
    qwtest::TestHome home;
    QWSys* sys = nullptr;
    ImGuiLayer* layer = nullptr;
    GLFWwindow* window = nullptr;
    bool capturing = false;
    bool started = false;
};

} // namespace editorgl

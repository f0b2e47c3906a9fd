#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <backends/imgui_impl_glfw.h>

#include <cstdlib>
#include <memory>
#include <stb_image_write.h>
#include <string>
#include <vector>

#include "../../launcher/Modules.h"
#include "../core/ScriptedInputBackend.h"
#include "../core/TestHome.h"
#include "core/MessageBox.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "editor/ImGuiLayer.h"
#include "editor/ParticleEditorPannel.h"
#include "particles/ParticleEmitter.h"
#include "scene/Scene.h"

namespace {

constexpr int kPageUp = 266;

bool Drawn(const char* window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    return found != nullptr && found->Active;
}

// The game's 23 modules in a visible window (the mouse is moved over it), with the editor attached
// the way the grave key attaches it.
class ParticleEditorSession : public ::testing::Test {
protected:
    void SetUp() override {
        QWEngine::ClearRegistryForTests();
        QWMessageBoxClearRecord();
        RegisterModules(engine, [this]<class T>() -> Module* {
            modules.push_back(std::make_unique<T>());
            return modules.back().get();
        });
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        glfwDefaultWindowHints();
        QWSysInitInfo info;
        info.width = 1720;
        info.height = 880;
        sys = engine.Get<QWSys>();
        ASSERT_EQ(sys->InitWindow(&info), 1);
        window = info.window;
        testing::internal::CaptureStdout();
        engine.Init();
        engine.Update(0.0f);
        engine.Get<QWOptions>()->debugOn = true;
        sys->HandleDebugKey(QWSys::KeyGrave);
        layer = sys->GetGuiLayer();
        ASSERT_NE(layer, nullptr);
        // The attach warning would hold the mouse in its modal box.
        QWMessageBoxClearRecord();
        Hover(ImVec2(1700.0f, 860.0f));
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
    }
    void TearDown() override {
        InputBackend::Install(nullptr);
        testing::internal::CaptureStdout();
        engine.Shutdown();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
        delete layer;
        sys->GetGuiLayer() = nullptr;
        QWEngine::editor = false;
        QWMessageBoxClearRecord();
        QWEngine::ClearRegistryForTests();
    }

    void Hover(ImVec2 at) {
        glfwSetCursorPos(window, at.x, at.y);
        ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
    }
    void Frame(bool down = false) {
        if (down)
            ImGui_ImplGlfw_MouseButtonCallback(window, 0, GLFW_PRESS, 0);
        engine.Update(0.0f);
    }
    void Click(ImVec2 at) {
        Hover(at);
        Frame();
        Frame(true);
        Frame();
    }
    // A key held for one frame, through the engine's input.
    void PressKey(int key) {
        qwtest::ScriptedInputBackend keys;
        InputBackend::Install(&keys);
        keys.keys.insert(key);
        Frame();
        keys.keys.clear();
        Frame();
        InputBackend::Install(nullptr);
    }
    // The screen position over the widget `id` of the window, found by moving the mouse along the
    // line `y` until ImGui reports the widget hovered.
    ImVec2 FindAlong(ImGuiID id, float left, float right, float y) {
        for (float x = left; x < right; x += 6.0f) {
            Hover(ImVec2(x, y));
            Frame();
            const ImGuiContext& g = *ImGui::GetCurrentContext();
            if (g.HoveredId == id || g.HoveredIdPreviousFrame == id)
                return ImVec2(x, y);
        }
        ADD_FAILURE() << "no widget " << id << " along y = " << y;
        return ImVec2(left, y);
    }
    // Pixels of the game view whose red, green and blue all pass `floor`: the particles' glow against
    // the dark backdrop.
    size_t BrightPixels(int floor) {
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, layer->GameViewFramebuffer());
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        size_t bright = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            bright += rgba[i] >= floor && rgba[i + 1] >= floor / 2 ? 1 : 0;
        return bright;
    }

    IEngine& engine = QWEngine::Instance();
    std::vector<std::unique_ptr<Module>> modules;
    qwtest::TestHome home;
    QWSys* sys = nullptr;
    ImGuiLayer* layer = nullptr;
    GLFWwindow* window = nullptr;
};

} // namespace

TEST_F(ParticleEditorSession, PageUpShowsTheParticleEditorWhoseEmitterDrawsInThePreview) {
    ImGuiPannel& host = *layer->GetPannel();
    ASSERT_TRUE(Drawn("Console"));
    PressKey(kPageUp);
    ASSERT_TRUE(host.mParticleMode);
    Frame();
    for (const char* name : {"Particle Editor", "Emitter Systems", "Emitter Settings", "Preview"})
        EXPECT_TRUE(Drawn(name)) << name;
    EXPECT_FALSE(Drawn("Console"));
    EXPECT_FALSE(Drawn("Sceneview"));
    // The panes of the layout leave the editor's menu bar uncovered.
    const float barBottom = ImGui::FindWindowByName("Particle Editor")->MenuBarRect().Max.y;
    for (const char* name : {"Emitter Systems", "Emitter Settings", "Preview"})
        EXPECT_GE(ImGui::FindWindowByName(name)->Pos.y, barBottom) << name;

    // The dark backdrop alone.
    EXPECT_LT(BrightPixels(150), 20u);

    ParticleEditorPannel& editor = *host.GetParticleEditor();
    ImGuiWindow* systems = ImGui::FindWindowByName("Emitter Systems");
    const ImGuiID add = ImHashStr("Add Emitter", 0, systems->ID);
    const ImVec2 button = FindAlong(add, systems->Pos.x + 4.0f, systems->Pos.x + systems->Size.x,
                                    systems->DC.CursorPos.y - 20.0f);
    Click(button);
    ASSERT_NE(editor.PreviewECS, nullptr);
    auto* emitters = editor.PreviewECS->FindComponentManager<ParticleEmitter>();
    ASSERT_NE(emitters, nullptr);
    EXPECT_EQ(emitters->Size(), 1u);
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_GT(BrightPixels(150), 200u);
    if (const char* shot = std::getenv("QW_SCREENSHOT")) {
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        sys->FrameStart();
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        stbi_flip_vertically_on_write(1);
        stbi_write_png(shot, width, height, 4, rgba.data(), width * 4);
    }

    // "Back to Editor" is a menu of its own: opening it returns.
    ImGuiWindow* main = ImGui::FindWindowByName("Particle Editor");
    const ImRect bar = main->MenuBarRect();
    const ImGuiID back = ImHashStr("Back to Editor", 0, ImHashStr("##menubar", 0, main->ID));
    Click(FindAlong(back, bar.Min.x, bar.Max.x, bar.GetCenter().y));
    EXPECT_FALSE(host.mParticleMode);
    Frame();
    EXPECT_TRUE(Drawn("Console"));
    EXPECT_TRUE(Drawn("Sceneview"));
    EXPECT_FALSE(Drawn("Emitter Systems"));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

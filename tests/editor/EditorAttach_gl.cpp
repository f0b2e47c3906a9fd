/*
 * Runs one long scenario on the whole engine: register the modules, open a hidden window, run some
 * frames, attach the editor through the debug key, then check what it draws. Each stage builds on
 * the state left by the one before it, from fonts and windows to the game view, particle mode and
 * shutdown, so the order matters. The module registry, the editor flag and the message box record
 * outlive the test body, which is why they are reset around it.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../launcher/Modules.h"
#include "../core/TestHome.h"
#include "platform/MessageBox.h"
#include "core/QWEngine.h"
#include "editor/ImGuiLayer.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

namespace {

// ImGui keeps a window findable after it stops being drawn, so Active is what tells whether the
// latest frame submitted it. Needs a live ImGui context.
bool Drawn(const char* window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    return found != nullptr && found->Active;
}

} // namespace

// The game's 23 modules in a hidden window; the editor attached as the grave key attaches it.
TEST(EditorAttach, GraveKeyAttachesTheEditorOverTheRunningGame) {
    qwtest::TestHome home;
    QWEngine::ClearRegistryForTests();
    QWMessageBoxClearRecord();
    IEngine& engine = QWEngine::Instance();
    std::vector<std::unique_ptr<Module>> modules;
    // The vector owns the modules and the engine gets raw pointers, which stay valid when the
    // vector grows because each module is its own heap object.
    RegisterModules(engine, [&]<class T>() -> Module* {
        modules.push_back(std::make_unique<T>());
        return modules.back().get();
    });

    ASSERT_EQ(glfwInit(), GLFW_TRUE) << qwtest::kNoContext;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    QWSysInitInfo info;
    info.width = 1720;
    info.height = 880;
    QWSys* sys = engine.Get<QWSys>();
    ASSERT_EQ(sys->InitWindow(&info), 1) << qwtest::kNoContext;

    // Capture starts before Init and is taken after Shutdown, so errors logged in either are seen
    // too.
    qwtest::LogCapture logCapture;
    engine.Init();
    for (int frame = 0; frame < 3; ++frame)
        engine.Update(0.0f);
    engine.Get<QWOptions>()->debugOn = true;
    sys->HandleDebugKey(QWSys::KeyGrave);
    ImGuiLayer* layer = sys->GetGuiLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(QWEngine::editor);
    EXPECT_TRUE(Time::IsFrozen());
    for (int frame = 0; frame < 4; ++frame)
        engine.Update(0.0f);

    // Black at 20 px, Bold at 18 px (the default) and Black again at 17 px; without the font files,
    // ImGui's own font alone.
    const ImGuiIO& io = ImGui::GetIO();
    if (std::filesystem::exists("Fonts/AlegreyaSans-Black.ttf") &&
        std::filesystem::exists("Fonts/AlegreyaSans-Bold.ttf")) {
        ASSERT_EQ(io.Fonts->Fonts.Size, 3);
        EXPECT_FLOAT_EQ(io.Fonts->Fonts[0]->FontSize, 20.0f);
        EXPECT_EQ(io.FontDefault, io.Fonts->Fonts[1]);
        EXPECT_FLOAT_EQ(io.FontDefault->FontSize, 18.0f);
        EXPECT_EQ(layer->SmallBlackFont(), io.Fonts->Fonts[2]);
        EXPECT_FLOAT_EQ(layer->SmallBlackFont()->FontSize, 17.0f);
    } else {
        EXPECT_EQ(io.Fonts->Fonts.Size, 1);
    }

    EXPECT_TRUE(Drawn("DockSpace Demo"));
    EXPECT_TRUE(Drawn("Console"));
    EXPECT_TRUE(Drawn("Content Browser"));
    EXPECT_TRUE(Drawn("Sceneview"));
    EXPECT_TRUE(Drawn("Layers"));
    EXPECT_TRUE(Drawn("Scene Hierarchy"));
    EXPECT_TRUE(Drawn("Behaviour Editor"));
    EXPECT_TRUE(Drawn("Object List"));
    EXPECT_TRUE(Drawn("Archetype Editor###Arch"));
    // The attach warning is the first message box shown.
    EXPECT_TRUE(Drawn("WARNING"));

    // The frame left in the window's buffer reaches the game view at the start of the next frame.
    int width = 0, height = 0;
    glfwGetFramebufferSize(glfwGetCurrentContext(), &width, &height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // glClear respects the scissor box, so a leftover one could leave the centre pixel uncoloured.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    engine.Update(0.0f);
    unsigned char pixel[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, layer->GameViewFramebuffer());
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25; the tolerance of 2 absorbs rounding.
    // Three different values also expose swapped channels.
    EXPECT_NEAR(pixel[0], 64, 2);
    EXPECT_NEAR(pixel[1], 128, 2);
    EXPECT_NEAR(pixel[2], 191, 2);
    EXPECT_EQ(layer->GameView().GetWidth(), width);
    EXPECT_EQ(layer->GameView().GetHeight(), height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // In particle mode the particle editor's windows are drawn instead.
    layer->GetPannel()->mParticleMode = true;
    engine.Update(0.0f);
    for (const char* window : {"Particle Editor", "Emitter Systems", "Emitter Settings", "Preview"})
        EXPECT_TRUE(Drawn(window)) << window;
    // Console was active earlier, so this shows that the mode switch stops it being drawn.
    EXPECT_FALSE(Drawn("Console"));

    engine.Shutdown();
    const std::string out = logCapture.Take();
    EXPECT_EQ(out.find("OpenGL Error"), std::string::npos) << out;
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(layer->GetPannel(), nullptr);

    // The layer object survives Shutdown, and the test deletes it. GetGuiLayer returns a
    // reference, so the assignment clears the pointer held by sys, which would otherwise dangle.
    delete layer;
    sys->GetGuiLayer() = nullptr;
    QWEngine::editor = false;
    QWMessageBoxClearRecord();
    QWEngine::ClearRegistryForTests();
}

#include "GLEditorSession.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ParticleEditorPannel.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

constexpr int kPageUp = 266;
// A red this bright is an ember's: the preview's backdrop is drawn at about 30, the embers up to 255.
constexpr int kEmberFloor = 150;

using editorgl::Drawn;

// The clock the preview's emitters run by once the test holds it: a sixtieth of a second a frame,
// however long a frame takes to draw on this machine.
double sNow = 0.0;
bool sStepping = false;
double SteppedNow() { return sNow; }

// The editor's session, with the particle editor's keys, widgets and preview pixels.
class ParticleEditorSession : public editorgl::GLEditorSession {
protected:
    void TearDown() override {
        Time::SetClockSource(nullptr);
        sNow = 0.0;
        sStepping = false;
        GLEditorSession::TearDown();
    }
    // Frames of a sixtieth of a second each on the stepped clock, which goes on from the last frame's
    // time: the first stepped frame carries none of the time the test spent before it.
    void SteppedFrames(int count) {
        if (!sStepping) {
            sStepping = true;
            sNow = Time::RunTime();
            Time::SetClockSource(&SteppedNow);
        }
        for (int frame = 0; frame < count; ++frame) {
            sNow += 1.0 / 60.0;
            Frame();
        }
    }
    // The attached editor reopened the package, whose fade-in scales everything drawn, the preview
    // too: frames until it is over, as it is long before a person opens the particle editor.
    void FinishFadeIn() {
        const float& alpha = engine.Get<QWSceneManager>()->Alpha();
        for (int frame = 0; frame < 1200 && alpha < 1.0f; ++frame)
            Frame();
        ASSERT_GE(alpha, 1.0f);
    }
    // The particle editor's Add Emitter pressed, and its embers' texture read: the emitter added, or
    // null with the test failed.
    ParticleEmitter* AddEmitterInPreview() {
        ParticleEditorPannel& editor = *layer->GetPannel()->GetParticleEditor();
        ImGuiWindow* systems = ImGui::FindWindowByName("Emitter Systems");
        const ImGuiID add = ImHashStr("Add Emitter", 0, systems->ID);
        Click(FindAlong(add, systems->Pos.x + 4.0f, systems->Pos.x + systems->Size.x, systems->DC.CursorPos.y - 20.0f));
        auto* emitters = editor.PreviewECS ? editor.PreviewECS->FindComponentManager<ParticleEmitter>() : nullptr;
        if (emitters == nullptr || emitters->Size() != 1u) {
            ADD_FAILURE() << "Add Emitter gave the preview no single emitter";
            return nullptr;
        }
        // The embers' texture is read on a worker: the preview draws them from the frame after it is in.
        unsigned emitterId = 0;
        emitters->ForEachId([&emitterId](unsigned id) { emitterId = id; });
        ParticleEmitter& emitter = editor.PreviewECS->GetComponent<ParticleEmitter>(emitterId);
        const SpriteSource* source = emitter.GetSprite().Source;
        if (source == nullptr || source->GetTexture() == nullptr) {
            ADD_FAILURE() << "the emitter has no texture";
            return nullptr;
        }
        source->GetTexture()->WaitForDecode();
        return &emitter;
    }
    // Half a second of emission at forty a second: about twenty embers, lit in the preview, and a few
    // more from the frame that added the emitter, which ran on the machine's own time.
    void ExpectHalfASecondOfEmbers(const ParticleEmitter& emitter) {
        SteppedFrames(30);
        int live = 0;
        for (const Particle& particle : emitter.GetSettings().ParticlePool)
            live += particle.alive ? 1 : 0;
        EXPECT_GE(live, 18);
        EXPECT_LE(live, 32);
        EXPECT_GT(BrightPixels(kEmberFloor), 200u);
        // Drawn unfaded, the brightest ember is near full red.
        EXPECT_GE(engine.Get<QWSceneManager>()->Alpha(), 1.0f);
        EXPECT_GE(BrightestRed(), 230);
    }
    // A key held for one frame, through the engine's input.
    void PressKey(int key) {
        qwtest::ScriptedInputBackend keys;
        InputBackend::slot.Install(&keys);
        keys.keys.insert(key);
        Frame();
        keys.keys.clear();
        Frame();
        InputBackend::slot.Reset();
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
    // The game view's pixels, RGBA.
    std::vector<unsigned char> GameViewPixels() {
        int width = 0, height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, layer->GameViewFramebuffer());
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return rgba;
    }
    // Pixels of the game view whose red passes `floor` and green half of it: the particles' glow
    // against the dark backdrop.
    size_t BrightPixels(int floor) {
        const std::vector<unsigned char> rgba = GameViewPixels();
        size_t bright = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            bright += rgba[i] >= floor && rgba[i + 1] >= floor / 2 ? 1 : 0;
        return bright;
    }
    // The game view's brightest red.
    int BrightestRed() {
        const std::vector<unsigned char> rgba = GameViewPixels();
        int brightest = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            brightest = std::max(brightest, static_cast<int>(rgba[i]));
        return brightest;
    }
};

} // namespace

TEST_F(ParticleEditorSession, PageUpShowsTheParticleEditorWhoseEmitterDrawsInThePreview) {
    ImGuiPannel& host = *layer->GetPannel();
    ASSERT_TRUE(Drawn("Console"));
    FinishFadeIn();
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
    EXPECT_LT(BrightPixels(kEmberFloor), 20u);

    ParticleEmitter* emitter = AddEmitterInPreview();
    ASSERT_NE(emitter, nullptr);
    ExpectHalfASecondOfEmbers(*emitter);
    ScreenshotIfAsked();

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

// Time spent before the first stepped frame (here a second) is no part of the half second.
TEST_F(ParticleEditorSession, ASecondBeforeTheSteppedFramesLeavesTheEmbersOfHalfASecond) {
    PressKey(kPageUp);
    ASSERT_TRUE(layer->GetPannel()->mParticleMode);
    FinishFadeIn();
    ParticleEmitter* emitter = AddEmitterInPreview();
    ASSERT_NE(emitter, nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ExpectHalfASecondOfEmbers(*emitter);
}

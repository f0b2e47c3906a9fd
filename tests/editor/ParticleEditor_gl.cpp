#include "GLEditorSession.h"

#include <vector>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "editor/ParticleEditorPannel.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "particles/ParticleEmitter.h"
#include "scene/Scene.h"

namespace {

constexpr int kPageUp = 266;
// A red this bright is an ember's: the preview's backdrop is drawn at about 30.
constexpr int kEmberFloor = 90;

using editorgl::Drawn;

// The clock the preview's emitters run by once the test holds it: a sixtieth of a second a frame,
// however long a frame takes to draw on this machine.
double sNow = 0.0;
double SteppedNow() { return sNow; }

// The editor's session, with the particle editor's keys, widgets and preview pixels.
class ParticleEditorSession : public editorgl::GLEditorSession {
protected:
    void TearDown() override {
        Time::SetClockSource(nullptr);
        sNow = 0.0;
        GLEditorSession::TearDown();
    }
    // Frames of a sixtieth of a second each on the stepped clock.
    void SteppedFrames(int count) {
        if (sNow == 0.0) {
            sNow = glfwGetTime();
            Time::SetClockSource(&SteppedNow);
        }
        for (int frame = 0; frame < count; ++frame) {
            sNow += 1.0 / 60.0;
            Frame();
        }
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
    EXPECT_LT(BrightPixels(kEmberFloor), 20u);

    ParticleEditorPannel& editor = *host.GetParticleEditor();
    ImGuiWindow* systems = ImGui::FindWindowByName("Emitter Systems");
    const ImGuiID add = ImHashStr("Add Emitter", 0, systems->ID);
    const ImVec2 button =
        FindAlong(add, systems->Pos.x + 4.0f, systems->Pos.x + systems->Size.x, systems->DC.CursorPos.y - 20.0f);
    Click(button);
    ASSERT_NE(editor.PreviewECS, nullptr);
    auto* emitters = editor.PreviewECS->FindComponentManager<ParticleEmitter>();
    ASSERT_NE(emitters, nullptr);
    EXPECT_EQ(emitters->Size(), 1u);
    // The embers' texture is read on a worker: the preview draws them from the frame after it is in.
    unsigned emitterId = 0;
    emitters->ForEachId([&emitterId](unsigned id) { emitterId = id; });
    const SpriteSource* source = editor.PreviewECS->GetComponent<ParticleEmitter>(emitterId).GetSprite().Source;
    ASSERT_TRUE(source != nullptr && source->GetTexture() != nullptr);
    source->GetTexture()->WaitForDecode();
    // Half a second of emission: about twenty embers, whatever the machine's frame time.
    SteppedFrames(30);
    EXPECT_GT(BrightPixels(kEmberFloor), 200u);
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

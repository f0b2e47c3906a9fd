#include "GLEditorSession.h"

#include <string>
#include <vector>

#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentHandle.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectActions.h"
#include "editor/Script.h"
#include "scene/Scene.h"

namespace {

using editorgl::Drawn;

// The editor at 1920 x 1080 on the first level, in the layout a designer gets on the first start.
class EditorLayoutSession : public editorgl::GLEditorSession {
protected:
    EditorLayoutSession() {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    void BeforeAttach() override {
        engine.Get<QWSceneManager>()->SwitchScene("Level One", false, -1.0f);
        for (int frame = 0; frame < 600 && engine.Get<QWSceneManager>()->SwitchPending(); ++frame)
            engine.Update(0.0f);
    }
};

// The windows of the layout; whether each must show its controls' full width without scrolling, and
// all of them (a list may scroll down).
struct Panel {
    const char* name;
    bool fullWidth;
    bool allControls;
};
const Panel kPanels[] = {
    {"Layers", true, true},
    {"Scene Hierarchy", false, false},
    {"Sceneview", false, false},
    {"Object List", false, false},
    {"Components", true, false},
    {"###Arch", true, true},
    {"Content Browser", false, false},
    {"Console", false, false},
    {"Behaviour Editor", false, false},
    {"Change Log", true, false},
};

ImRect RectOf(const ImGuiWindow& window) {
    return ImRect(window.Pos, ImVec2(window.Pos.x + window.Size.x, window.Pos.y + window.Size.y));
}

float Overlap(const ImRect& a, const ImRect& b) {
    const float w = ImMin(a.Max.x, b.Max.x) - ImMax(a.Min.x, b.Min.x);
    const float h = ImMin(a.Max.y, b.Max.y) - ImMax(a.Min.y, b.Min.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

} // namespace

// Every window of the layout shows on the screen, below the menu bar, none over another; the ones
// with buttons (Save Layer, Recompile, the archetype's Save) and the transform's values show them
// without scrolling, with the crate of the first level selected.
TEST_F(EditorLayoutSession, EveryPanelShowsItsControlsAt1920x1080) {
    ImGuiPannel& host = *layer->GetPannel();
    Scene* field = engine.Get<QWSceneManager>()->GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    const unsigned crate = field->GetECS()->EManager().GetIDByName("Crate");
    ASSERT_NE(crate, 0u);
    host.mSelectedLayerName = field->GetName();
    host.mSelectedLayer = field;
    host.mSelectedEntity = crate;
    // With a script, whose inspector has the Recompile button.
    ObjectActions::AddComponentAction("Script", ComponentHandle(*field->GetECS(), crate, std::string()));
    ASSERT_TRUE(field->GetECS()->HasComponent<Script>(crate));
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    ScreenshotIfAsked();

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ASSERT_EQ(display.x, 1920.0f);
    ASSERT_EQ(display.y, 1080.0f);
    const float barBottom = ImGui::FindWindowByName("DockSpace Demo")->MenuBarRect().Max.y;
    std::vector<ImRect> placed;
    for (const Panel& panel : kPanels) {
        SCOPED_TRACE(panel.name);
        // By id: the archetype editor's title carries its file's name.
        const ImGuiWindow* found = ImGui::FindWindowByID(ImHashStr(panel.name));
        ASSERT_TRUE(found != nullptr && found->Active);
        const ImGuiWindow& window = *found;
        const ImRect rect = RectOf(window);
        EXPECT_GE(rect.Min.x, 0.0f);
        EXPECT_GE(rect.Min.y, barBottom);
        EXPECT_LE(rect.Max.x, display.x);
        EXPECT_LE(rect.Max.y, display.y);
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_LE(Overlap(rect, placed[i]), 1.0f) << "over " << kPanels[i].name;
        placed.push_back(rect);
        const std::string size = std::to_string(window.Size.x) + " x " + std::to_string(window.Size.y) + ", content " +
                                 std::to_string(window.ContentSize.x) + " x " + std::to_string(window.ContentSize.y);
        // Widgets as wide as the window reach into its right padding, never past it.
        if (panel.fullWidth) {
            EXPECT_LE(window.ScrollMax.x, window.WindowPadding.x) << size;
        }
        if (panel.allControls) {
            EXPECT_EQ(window.ScrollMax.y, 0.0f) << size;
        }
    }
}

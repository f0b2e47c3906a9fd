#include "GLEditorSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ComponentHandle.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectActions.h"
#include "editor/ObjectPannel.h"
#include "editor/Script.h"
#include "ecs/Transform.h"
#include "scene/Scene.h"
#include "support/TempDir.h"

namespace {

using editorgl::Drawn;

// The editor at 1920 x 1080 on the first level, in the layout a designer gets on the first start.
class EditorLayoutSession : public editorgl::GLEditorSession {
protected:
    EditorLayoutSession() {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    void BeforeAttach() override { OpenInGame("Level One"); }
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
    Scene* field = engine.Get<QWSceneManager>()->GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    const unsigned crate = field->GetECS()->EManager().GetIDByName("Crate");
    ASSERT_NE(crate, 0u);
    SelectInEditor(*field, crate);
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

namespace {

// The id of a button drawn at the top level of the window.
ImGuiID ButtonId(const ImGuiWindow& window, const char* label) { return ImHashStr(label, 0, window.ID); }

bool Marked(const ObjectPannel& objects) { return objects.ArchetypeTitle().find(" *###") != std::string::npos; }

} // namespace

// The layout over a copy of the game's content, whose files a save may change.
class EditorLayoutCopy : public EditorLayoutSession {
protected:
    void SetUp() override {
        cwd = editorgl::WorkOnContentCopy(copy);
        EditorLayoutSession::SetUp();
    }
    void TearDown() override {
        EditorLayoutSession::TearDown();
        cwd.reset();
    }
    qwtest::TempDir copy;
    std::unique_ptr<qwtest::ScopedCwd> cwd;
};

// The archetype editor with a shipped archetype: its Save is found by the pointer inside the window
// without scrolling, the title is marked after an edit and the mark goes once Save is pressed.
TEST_F(EditorLayoutCopy, ArchetypeSaveShowsAndItsTitleMarksAnEdit) {
    ImGuiPannel& host = *layer->GetPannel();
    ObjectPannel& objects = *host.GetObjectPannel();
    objects.TakeArchetypeDrop("Crate.json");
    const unsigned id = objects.ArchetypeEntity();
    ASSERT_NE(id, 0u);
    ECS& edit = *host.EditECS();
    const std::string before = copy.Read("Data/Objects/Crate.json");
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    const ImGuiWindow* found = ImGui::FindWindowByID(ImHashStr("###Arch"));
    ASSERT_TRUE(found != nullptr && found->Active);
    const ImGuiWindow& window = *found;
    EXPECT_FALSE(Marked(objects)) << objects.ArchetypeTitle();

    // An edit as a field records it.
    ChangeLog::AddEdit([&edit, id] { edit.GetComponent<Transform>(id).Rotation() = 30.0f; },
                       [&edit, id] { edit.GetComponent<Transform>(id).Rotation() = 0.0f; }, "Rotate");
    edit.GetComponent<Transform>(id).Rotation() = 30.0f;
    Frame();
    Frame();
    EXPECT_TRUE(Marked(objects)) << objects.ArchetypeTitle();
    ScreenshotIfAsked();

    // The pointer walks down the window's left column until Save is under it.
    const ImGuiID save = ButtonId(window, "Save");
    const float left = window.Pos.x + window.WindowPadding.x + 20.0f;
    ImVec2 at(-1.0f, -1.0f);
    for (float y = window.Pos.y + 4.0f; y < window.Pos.y + window.Size.y && at.y < 0.0f; y += 6.0f) {
        Hover(ImVec2(left, y));
        Frame();
        Frame();
        if (ImGui::GetCurrentContext()->HoveredIdPreviousFrame == save)
            at = ImVec2(left, y);
    }
    ASSERT_GE(at.y, 0.0f) << "Save is not inside the window";
    EXPECT_EQ(window.Scroll.y, 0.0f);
    Click(at);
    Frame();
    EXPECT_FALSE(Marked(objects)) << objects.ArchetypeTitle();
    EXPECT_NE(copy.Read("Data/Objects/Crate.json"), before);
}

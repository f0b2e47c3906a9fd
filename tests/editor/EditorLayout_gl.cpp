#include "GLEditorSession.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/ComponentTypes.h"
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
    // The entity of that name in that layer selected, with a script added (its inspector has the
    // Recompile button), after a few frames drawn so. 0 when there is none.
    unsigned SelectWithScript(const char* layerName, const char* entityName) {
        selected = engine.Get<QWSceneManager>()->GetScene(layerName);
        EXPECT_NE(selected, nullptr) << layerName;
        if (selected == nullptr)
            return 0;
        ECS& store = *selected->GetECS();
        const unsigned id = store.EManager().GetIDByName(entityName);
        EXPECT_NE(id, 0u) << entityName;
        SelectInEditor(*selected, id);
        if (id != 0 && !store.HasComponent<Script>(id))
            ObjectActions::AddComponentAction("Script", ComponentHandle(store, id, std::string()));
        EXPECT_TRUE(id != 0 && store.HasComponent<Script>(id)) << entityName;
        for (int frame = 0; frame < 4; ++frame)
            Frame();
        return id;
    }
    // The rectangle of the widget `id` of `window` as the next frame lays it out, clipped or not: the
    // widget is made the keyboard navigation's, whose rectangle ImGui keeps wherever it lies.
    // Nothing when the frame drew no such widget.
    std::optional<ImRect> LaidOut(ImGuiWindow& window, ImGuiID id) {
        ImGuiContext& g = *ImGui::GetCurrentContext();
        g.NavWindow = &window;
        g.NavId = id;
        g.NavLayer = ImGuiNavLayer_Main;
        g.NavIdIsAlive = false;
        Frame();
        if (g.NavId != id || g.NavWindow != &window || !g.NavIdIsAlive)
            return std::nullopt;
        // Kept relative to where the window's contents start.
        const ImRect rel = window.NavRectRel[ImGuiNavLayer_Main];
        const ImVec2 start = window.DC.CursorStartPos;
        return ImRect(ImVec2(rel.Min.x + start.x, rel.Min.y + start.y),
                      ImVec2(rel.Max.x + start.x, rel.Max.y + start.y));
    }
    Scene* selected = nullptr;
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
// with buttons and fields show their full width without scrolling, Layers and the archetype editor
// all of their controls, with the crate of the first level selected.
TEST_F(EditorLayoutSession, EveryPanelShowsItsControlsAt1920x1080) {
    ASSERT_NE(SelectWithScript("Main Game", "Crate"), 0u);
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

// The id of the widget labelled `label` in the view of the component type named `type`: the views
// are drawn under the type's index, then under their header.
ImGuiID InComponent(const ImGuiWindow& window, std::string_view type, const char* label) {
    const int index = static_cast<int>(ComponentTypes::Find(type));
    const ImGuiID inType = ImHashData(&index, sizeof(index), window.ID);
    return ImHashStr(label, 0, ImHashStr("##header", 0, inType));
}

std::string Describe(const ImRect& rect) {
    return "(" + std::to_string(rect.Min.x) + ", " + std::to_string(rect.Min.y) + ")-(" + std::to_string(rect.Max.x) +
           ", " + std::to_string(rect.Max.y) + ")";
}

} // namespace

// The controls a designer reaches for, each with an entity of the first level selected that has a
// script: in Components the transform's Scale Y (the crate's 96) and the script's Recompile, in
// Layers Save Layer. Each is found by its id in a real frame and lies wholly inside its window's
// visible inner rectangle, the window not scrolled; the pointer over it there hovers it. (The
// crate's sprite and collider push its script's view down the list, which scrolls.)
TEST_F(EditorLayoutSession, NamedControlsLieWhollyInsideTheirWindowsUnscrolled) {
    struct Control {
        const char* name;
        const char* layer;
        const char* entity;
        const char* window;
        // The component whose view draws it; empty for a widget at the window's top level.
        std::string_view type;
        const char* label;
    };
    const Control controls[] = {
        {"Scale Y of the crate", "Main Game", "Crate", "Components", Transform::TypeName(), "##scaley"},
        {"Scale Y of the player's parent", "Level One Scenery", "PlayerParent", "Components", Transform::TypeName(),
         "##scaley"},
        {"Recompile", "Level One Scenery", "PlayerParent", "Components", Script::TypeName(), "Recompile"},
        {"Save Layer", "Main Game", "Crate", "Layers", {}, "Save Layer"},
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        const unsigned id = SelectWithScript(control.layer, control.entity);
        ASSERT_NE(id, 0u);
        if (std::string_view(control.entity) == "Crate") {
            EXPECT_EQ(selected->GetECS()->GetComponent<Transform>(id).GetScale().y, 96.0f);
        }
        ImGuiWindow* window = ImGui::FindWindowByName(control.window);
        ASSERT_TRUE(window != nullptr && window->Active);
        const ImGuiID widget = control.type.empty() ? ImHashStr(control.label, 0, window->ID)
                                                    : InComponent(*window, control.type, control.label);
        const std::optional<ImRect> rect = LaidOut(*window, widget);
        ASSERT_TRUE(rect.has_value()) << "no such widget drawn";
        EXPECT_EQ(window->Scroll.x, 0.0f);
        EXPECT_EQ(window->Scroll.y, 0.0f);
        EXPECT_TRUE(window->InnerClipRect.Contains(*rect))
            << Describe(*rect) << " is not inside " << Describe(window->InnerClipRect);
        Hover(rect->GetCenter());
        Frame();
        EXPECT_EQ(ImGui::GetCurrentContext()->HoveredId, widget) << "at " << Describe(*rect);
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

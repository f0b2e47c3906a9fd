#include "GLEditorSession.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/ContentBrowserPannel.h"
#include "editor/ImGuiPannel.h"
#include "editor/ObjectPannel.h"
#include "editor/ParticleEditorPannel.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "support/ShippedContent.h"
#include "support/TempDir.h"

namespace {

constexpr int kEnter = 257;
constexpr int kPageUp = 266;
// 箱 is in none of the editor's fonts; ✓ is lent to them by the system's sans font.
constexpr const char* kMarks = " \xe7\xae\xb1\xe2\x9c\x93";
constexpr const char* kEscaped = "\\u7bb1\xe2\x9c\x93";

// Whether the vertices at `at` are the quad of `glyph`, as ImGui writes a glyph: four corners from
// the top left, clockwise.
bool IsQuadOf(const ImDrawList& list, int at, const ImFontGlyph& glyph) {
    if (at + 3 >= list.VtxBuffer.Size)
        return false;
    const ImDrawVert* v = &list.VtxBuffer[at];
    return v[0].uv.x == glyph.U0 && v[0].uv.y == glyph.V0 && v[1].uv.x == glyph.U1 && v[1].uv.y == glyph.V0 &&
           v[2].uv.x == glyph.U1 && v[2].uv.y == glyph.V1 && v[3].uv.x == glyph.U0 && v[3].uv.y == glyph.V1;
}

// How many quads of the missing-glyph mark of any editor font the list holds.
int FallbackQuads(const ImDrawList& list) {
    int count = 0;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts)
        for (int i = 0; i < list.VtxBuffer.Size; ++i)
            count += font->FallbackGlyph != nullptr && IsQuadOf(list, i, *font->FallbackGlyph) ? 1 : 0;
    return count;
}

// The visible glyphs of the UTF-8 `text` in `font`; empty when the font lacks one of its characters.
std::vector<const ImFontGlyph*> GlyphsOf(const ImFont& font, const char* text) {
    std::vector<const ImFontGlyph*> glyphs;
    for (const char* at = text; *at != 0;) {
        unsigned int c = 0;
        at += ImTextCharFromUtf8(&c, at, nullptr);
        const ImFontGlyph* glyph = font.FindGlyphNoFallback(static_cast<ImWchar>(c));
        if (glyph == nullptr)
            return {};
        if (glyph->Visible)
            glyphs.push_back(glyph);
    }
    return glyphs;
}

// Whether the list holds the visible glyphs of the UTF-8 `text`, one after another, in one font.
bool DrawsText(const ImDrawList& list, const char* text) {
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts) {
        const std::vector<const ImFontGlyph*> glyphs = GlyphsOf(*font, text);
        if (glyphs.empty())
            continue;
        for (int i = 0; i < list.VtxBuffer.Size; ++i) {
            size_t matched = 0;
            while (matched < glyphs.size() && IsQuadOf(list, i + static_cast<int>(4 * matched), *glyphs[matched]))
                ++matched;
            if (matched == glyphs.size())
                return true;
        }
    }
    return false;
}

const ImDrawList& ListOf(const char* window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    EXPECT_TRUE(found != nullptr && found->Active) << window;
    return *found->DrawList;
}

// The editor at 1920 x 1080 on Level One, over a copy of the game's content with one more content
// file whose name has a character the fonts lack.
class UndrawableNames : public editorgl::GLEditorSession {
protected:
    UndrawableNames() {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    void SetUp() override {
        cwd = editorgl::WorkOnContentCopy(copy);
        copy.Write(std::string("Data/Objects/Crate") + kMarks + ".json",
                   qwtest::ShippedText("Data/Objects/Crate.json"));
        GLEditorSession::SetUp();
    }
    void TearDown() override {
        // The search text is kept for the whole run.
        ContentBrowserPannel::Filter().Clear();
        GLEditorSession::TearDown();
        cwd.reset();
    }
    void BeforeAttach() override { OpenInGame("Level One"); }
    QWSceneManager& Scenes() { return *engine.Get<QWSceneManager>(); }

    // A key held for one frame, through the engine's input; to ImGui as well when `toImGui`, as a
    // text field's Enter comes from the keyboard to both.
    void PressKey(int key, bool toImGui = false) {
        qwtest::ScriptedInputBackend keys;
        InputBackend::slot.Install(&keys);
        keys.keys.insert(key);
        if (toImGui)
            ImGui_ImplGlfw_KeyCallback(window, key, 0, GLFW_PRESS, 0);
        Frame();
        keys.keys.clear();
        if (toImGui)
            ImGui_ImplGlfw_KeyCallback(window, key, 0, GLFW_RELEASE, 0);
        Frame();
        InputBackend::slot.Reset();
    }
    // Where the widget `id` of the window is under the pointer, walking down the line x.
    ImVec2 FindDown(const ImGuiWindow& window, ImGuiID id, float x) {
        for (float y = window.Pos.y + 4.0f; y < window.Pos.y + window.Size.y; y += 5.0f) {
            Hover(ImVec2(x, y));
            Frame();
            if (ImGui::GetCurrentContext()->HoveredId == id)
                return ImVec2(x, y);
        }
        ADD_FAILURE() << "no widget " << id << " in " << window.Name << " along x = " << x;
        return ImVec2(x, window.Pos.y);
    }
    // Clicks the text field `id` of the window after its text and types `text` there, then Enter.
    void TypeAtEnd(const char* windowName, ImGuiID id, const char* text) {
        const ImGuiWindow& window = *ImGui::FindWindowByName(windowName);
        ImVec2 at = FindDown(window, id, window.Pos.x + 0.5f * window.Size.x);
        // Along the field to its right end, past the text.
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        for (ImVec2 next(at.x + 8.0f, at.y); next.x < window.Pos.x + window.Size.x; next.x += 8.0f) {
            Hover(next);
            Frame();
            if (g.HoveredId != id)
                break;
            at = next;
        }
        Click(at);
        ASSERT_EQ(ImGui::GetActiveID(), id) << windowName;
        ImGui::GetIO().AddInputCharactersUTF8(text);
        Frame();
        PressKey(kEnter, true);
        Frame();
    }

    qwtest::TempDir copy;
    std::unique_ptr<qwtest::ScopedCwd> cwd;
};

} // namespace

// A name typed with 箱 and ✓ into the Object Name and Rename Layer fields, and a content file so
// named: the Object List, the Layers panel, the Components window, the Change Log and the Content
// Browser (searched for it) draw no missing-glyph mark; they show 箱 as \u7bb1 and draw ✓. The names stay as typed,
// with the same selection, and Save Scene writes them in UTF-8, nothing else changed.
TEST_F(UndrawableNames, ShowTheEscapeAndSaveTheUtf8) {
    ImGuiPannel& host = *layer->GetPannel();
    Scene* field = Scenes().GetScene("Level One Field");
    ASSERT_NE(field, nullptr);
    const unsigned crate = field->GetECS()->EManager().GetIDByName("Crate");
    ASSERT_NE(crate, 0u);
    SelectInEditor(*field, crate);
    Frame();
    Frame();

    const std::string entityName = std::string("Crate") + kMarks;
    TypeAtEnd("Components", ImHashStr("##name", 0, ImGui::FindWindowByName("Components")->ID), kMarks);
    EXPECT_EQ(field->GetECS()->EManager().NameOf(crate), entityName);

    Scene* ui = Scenes().GetScene("Level One UI");
    ASSERT_NE(ui, nullptr);
    SelectInEditor(*ui, 0);
    Frame();
    TypeAtEnd("Layers", ImHashStr("##scenenamebox", 0, ImGui::FindWindowByName("Layers")->ID), kMarks);
    const std::string layerName = std::string("Level One UI") + kMarks;
    EXPECT_EQ(ui->GetName(), layerName);

    // Back on the field layer and its crate, the fields left alone.
    SelectInEditor(*field, crate);
    // The new file among the archetypes, found by the search.
    host.GetContentBrowser()->Enter("Objects");
    Frame();
    TypeAtEnd("Content Browser", ImHashStr("##searchbar", 0, ImGui::FindWindowByName("Content Browser")->ID), "Crate");
    Hover(ImVec2(1700.0f, 860.0f));
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    ScreenshotIfAsked();
    EXPECT_EQ(field->GetECS()->EManager().NameOf(crate), entityName);
    EXPECT_EQ(ui->GetName(), layerName);
    EXPECT_EQ(host.mSelectedEntity, crate);
    EXPECT_EQ(host.mSelectedLayer, field);
    ASSERT_FALSE(ChangeLog::UndoStack().empty());

    const std::string escapedEntity = std::string("Crate ") + kEscaped;
    const std::string escapedLayer = std::string("Level One UI ") + kEscaped;
    struct Shown {
        const char* window;
        std::string text;
    };
    const Shown shown[] = {
        {"Object List", escapedEntity},
        {"Components", escapedEntity},
        {"Layers", escapedLayer},
        {"Change Log", "Change Entity Name: " + escapedEntity},
        {"Change Log", "Rename Layer: " + escapedLayer},
        {"Content Browser", escapedEntity + ".json"},
    };
    for (const Shown& expected : shown) {
        SCOPED_TRACE(expected.window);
        const ImDrawList& list = ListOf(expected.window);
        EXPECT_EQ(FallbackQuads(list), 0);
        EXPECT_TRUE(DrawsText(list, expected.text.c_str())) << expected.text;
    }

    // The file opened in the archetype editor as well, whose title shows on its dock tab: nowhere but
    // in the Console's log lines is a missing-glyph mark drawn.
    host.GetObjectPannel()->TakeArchetypeDrop(std::string("Crate") + kMarks + ".json");
    Frame();
    Frame();
    const ImDrawData& drawn = *ImGui::GetDrawData();
    const ImDrawList* console = ImGui::FindWindowByName("Console")->DrawList;
    bool titled = false;
    for (int i = 0; i < drawn.CmdListsCount; ++i) {
        const ImDrawList& list = *drawn.CmdLists[i];
        if (&list == console)
            continue;
        EXPECT_EQ(FallbackQuads(list), 0) << list._OwnerName;
        titled = titled || DrawsText(list, ("Archetype Editor - " + escapedEntity + ".json").c_str());
    }
    EXPECT_TRUE(titled);

    const std::string saved = PressSaveScene();
    EXPECT_EQ(saved.find("not saved"), std::string::npos) << saved;

    // The one line of each file that names what was renamed, in UTF-8.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
        return text;
    };
    EXPECT_EQ(copy.Read("Data/Scenes/Layers/Level One Field.qws"),
              replaced(qwtest::ShippedText("Data/Scenes/Layers/Level One Field.qws"), "\"name\": \"Crate\"",
                       "\"name\": \"" + entityName + "\""));
    EXPECT_EQ(copy.Read("Data/Scenes/ScenePkg/Level One.scene"),
              replaced(qwtest::ShippedText("Data/Scenes/ScenePkg/Level One.scene"), "\"path\": \"Level One UI\"",
                       "\"path\": \"" + layerName + "\""));
    EXPECT_EQ(copy.Read("Data/Scenes/Layers/" + layerName + ".qws"),
              qwtest::ShippedText("Data/Scenes/Layers/Level One UI.qws"));
}

// The particle editor's emitter list and name field: an emitter named with 箱 and ✓ shows the
// escape, no missing-glyph mark, and keeps its name.
TEST_F(UndrawableNames, ParticleEmitterListShowsTheEscape) {
    ImGuiPannel& host = *layer->GetPannel();
    PressKey(kPageUp);
    ASSERT_TRUE(host.mParticleMode);
    ParticleEditorPannel& editor = *host.GetParticleEditor();
    const unsigned emitter = editor.AddEmitter();
    ASSERT_NE(emitter, 0u);
    ASSERT_NE(editor.PreviewECS, nullptr);
    const std::string name = std::string("Spark") + kMarks;
    editor.PreviewECS->EManager().UpdateName(emitter, name);
    editor.Select(emitter);
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(editor.PreviewECS->EManager().NameOf(emitter), name);
    for (const char* window : {"Emitter Systems", "Emitter Settings"}) {
        SCOPED_TRACE(window);
        const ImDrawList& list = ListOf(window);
        EXPECT_EQ(FallbackQuads(list), 0);
        EXPECT_TRUE(DrawsText(list, (std::string("Spark ") + kEscaped).c_str()));
    }
}

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HierarchyFixture.h"
#include "ShippedEditorFixture.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "editor/ChangeLog.h"
#include "editor/ContentBrowserPannel.h"
#include "editor/DrawnName.h"

using edtest::HierarchyTest;
using edtest::ShippedEditorTest;

namespace {

// What the engine says about content, refusals and failures reaches the editor's console, not only
// standard output: each case does what a designer does in the panels and finds its line there.
TEST_F(HierarchyTest, RefusalsAndFailuresReachTheConsole) {
    editor.dir.Write("Data/Scenes/Layers/Broken.qws", "{\n  \"list\": [\n    {\"name\": }\n  ]\n}");
    Packages({"Kingdom", "Other"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}});
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"a layer renamed over a loaded one",
         [&] {
             Click(Row("Layers", 0));
             Type("Layers", "##scenenamebox", "Cave", true);
         },
         "Layer not renamed: a layer named \"Cave\" is already loaded"},
        {"a layer renamed to a path",
         [&] {
             Click(Row("Layers", 0));
             Type("Layers", "##scenenamebox", "a/b", true);
         },
         "only a plain file name"},
        {"a package renamed over a listed one", [&] { Type("Scene Hierarchy", "##renamebox", "Other", true); },
         "Package not renamed"},
        {"a broken layer file dropped on the layers", [&] { Drop("Maps/Broken.qws", InLayers()); },
         "Broken.qws: Invalid value. at line 3, column 14"},
        {"a line of the trace log", [&] { Trace::log("Sprite: no entry \"Glow\""); }, "Sprite: no entry \"Glow\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.Host().mConsole.clear();
        c.act();
        Frame();
        EXPECT_NE(editor.Host().mConsole.find(c.line), std::string::npos) << editor.Host().mConsole;
    }
    ChangeLog::ClearForTests();
}

// The console follows new lines down: after a burst of lines its last line is in view.
TEST_F(HierarchyTest, ConsoleScrollsToNewLines) {
    for (int line = 0; line < 40; ++line)
        Trace::log("Line " + std::to_string(line));
    Frame();
    Frame();
    ImGuiWindow* console = ImGui::FindWindowByName("Console");
    ASSERT_NE(console, nullptr);
    ASSERT_GT(console->ScrollMax.y, 0.0f) << "the lines fill more than the window";
    EXPECT_EQ(console->Scroll.y, console->ScrollMax.y);
    // Scrolled up by the designer, the window stays there until a new line comes.
    ImGui::SetScrollY(console, 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(console->Scroll.y, 0.0f);
    Trace::log("One more");
    Frame();
    Frame();
    EXPECT_EQ(console->Scroll.y, console->ScrollMax.y);
}

size_t CountLines(const std::string& text, std::string_view start) {
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (std::string_view(text).substr(at, end - at).rfind(start, 0) == 0)
            ++count;
        at = end + 1;
    }
    return count;
}

// Opening Level One makes the store say "Added: …" and "Cloned: …" for each component, hundreds of
// lines; the console window leaves them out (and says how many), so that a warning among them is
// seen, and shows them again when asked. The console text and standard output keep every line.
TEST_F(ShippedEditorTest, TheConsoleLeavesOutTheStoresComponentLinesUnlessAsked) {
    testing::internal::CaptureStdout();
    Open("Level One");
    Log::Line() << "Sound: sound file \"Gone\" not found under the sound folders";
    Frame();
    const std::string written = testing::internal::GetCapturedStdout();
    const std::string& kept = editor.Host().mConsole;
    const size_t added = CountLines(kept, "Added: "), cloned = CountLines(kept, "Cloned: ");
    ASSERT_GT(added + cloned, 100u) << "the level's components";
    EXPECT_EQ(CountLines(written, "Added: "), added) << "standard output gets every line";
    const ConsoleView& view = editor.Host().mConsoleView;
    EXPECT_EQ(view.ComponentLines(), added + cloned);
    EXPECT_EQ(CountLines(view.Shown(), "Added: ") + CountLines(view.Shown(), "Cloned: "), 0u) << view.Shown();
    EXPECT_NE(view.Shown().find("Sound: sound file \"Gone\" not found"), std::string::npos) << view.Shown();

    const ImGuiID menuBar = ImHashStr("##menubar", 0, ImGui::FindWindowByName("Console")->ID);
    ImGui::ActivateItem(ImHashStr("Show \"Added:\" and \"Cloned:\" lines", 0, menuBar));
    Frame();
    Frame();
    EXPECT_TRUE(view.mShowComponentLines);
    EXPECT_GT(CountLines(view.Shown(), "Added: ") + CountLines(view.Shown(), "Cloned: "), 0u);
    EXPECT_NE(view.Shown().find("Sound: sound file \"Gone\" not found"), std::string::npos);
}

// The lines of a few Plays' worth of component lines do not push out of the console the warning
// written before them; the oldest other lines go only when the text is full of them.
TEST(ConsoleAttach, ComponentLinesArePushedOutBeforeTheLinesADesignerLooksFor) {
    edtest::HeadlessEditor editor;
    editor.Frame();
    testing::internal::CaptureStdout();
    Log::Line() << "Sound: sound file \"Drum.wav\" not found under the sound folders";
    for (int play = 0; play < 3; ++play) {
        for (int line = 0; line < 6000; ++line)
            Log::Line() << "Added: Transformto entity with ID " << line << ", Crate";
        editor.Frame();
    }
    Log::Line() << "Layer not read: cannot open ./Data/Scenes/Layers/Gone.qws";
    editor.Frame();
    testing::internal::GetCapturedStdout();
    const std::string& kept = editor.Host().mConsole;
    EXPECT_LE(kept.size(), size_t{256} * 1024);
    EXPECT_EQ(CountLines(kept, "Sound: sound file \"Drum.wav\""), 1u);
    EXPECT_GT(CountLines(kept, "Added: "), 100u) << "the newest component lines stay";
    const std::string& shown = editor.Host().mConsoleView.Shown();
    EXPECT_NE(shown.find("Drum.wav"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Gone.qws"), std::string::npos) << shown;

    // A text full of other lines loses its oldest.
    for (int line = 0; line < 6000; ++line)
        Log::Line() << "Layer not read: cannot open ./Data/Scenes/Layers/Gone" << line << ".qws";
    testing::internal::CaptureStdout();
    editor.Frame();
    testing::internal::GetCapturedStdout();
    EXPECT_LE(kept.size(), size_t{256} * 1024);
    EXPECT_EQ(CountLines(kept, "Sound: sound file \"Drum.wav\""), 0u);
    EXPECT_NE(kept.find("Gone5999.qws\n"), std::string::npos);
}

// A line written while the game started, before the editor was attached (a bank naming a missing
// sound file), is in the console once the editor opens.
TEST(ConsoleAttach, LinesWrittenBeforeTheEditorOpensReachItsConsole) {
    testing::internal::CaptureStdout();
    Log::Line() << "Sound: sound file \"Drum.wav\" not found under the sound folders";
    testing::internal::GetCapturedStdout();
    edtest::HeadlessEditor editor;
    editor.Frame();
    EXPECT_EQ(CountLines(editor.Host().mConsole, "Sound: sound file \"Drum.wav\" not found"), 1u)
        << editor.Host().mConsole;
    EXPECT_NE(editor.Host().mConsoleView.Shown().find("Drum.wav"), std::string::npos);
}

// Names in console lines are shown as the other panels show them: a character the font lacks, or a
// control character, as its code point.
TEST(ConsoleAttach, NamesInConsoleLinesAreShownAsThePanelsShowThem) {
    edtest::HeadlessEditor editor;
    editor.Frame();
    editor.Host().ConsoleLine("Layer not renamed: \"\u7bb1\aRoom\"");
    editor.Frame();
    const std::string& shown = editor.Host().mConsoleView.Shown();
    EXPECT_NE(shown.find("Layer not renamed: \"\\u7bb1\\u0007Room\"\n"), std::string::npos) << shown;
}

// A name read from content holding a control character ("\n", "\r", a tab, a bell).
struct ControlCase {
    const char* name;
    char control;
};
class NamesWithControls : public HierarchyTest, public ::testing::WithParamInterface<ControlCase> {};

// Content naming an entity, a component type, an archetype, a layer, a package or a file with a
// control character inside the name, loaded and worked on as the editor does: every console line keeps
// to one line and shows the name as the Object List draws it (the character as its code point).
TEST_P(NamesWithControls, KeepEachConsoleLineWhole) {
    const char control = GetParam().control;
    const std::string name = std::string("Kiln") + control + "Qx7";
    char escaped[8];
    std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(control));
    // The name inside JSON text, and as the panels draw it: the character as its code point. A tab,
    // which the font draws as blank space, is shown by its code point too, as the other lines show it.
    const std::string json = std::string("Kiln") + escaped + "Qx7";
    const std::string& drawn = json;
    if (control != '\t') {
        ASSERT_EQ(DrawnName::Of(name), drawn) << "as the Object List draws it";
    }

    editor.dir.Write("Data/Objects/Bat.json", R"({"components": [{"type": "Transform"}]})");
    editor.dir.Write("Data/Scenes/Layers/Meadow.qws",
                     R"({"list": [{"name": "Tree", "components": [{"type": "Transform"}]}]})");
    editor.dir.Write("Data/Scenes/ScenePkg/Kingdom.scene", R"({"list": [{"path": "Meadow", "active": 1}]})");
    auto layer = [&](const std::string& package, const std::string& entity) {
        editor.dir.Write("Data/Scenes/Layers/" + package + ".qws", R"({"list": [)" + entity + "]}");
        editor.dir.Write("Data/Scenes/ScenePkg/" + package + ".scene",
                         R"({"list": [{"path": ")" + package + R"(", "active": 1}]})");
        editor.scenes.SwitchScene(package, false, -1.0f);
        FinishSwitch();
    };
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    struct Case {
        const char* what;
        std::function<void()> act;
        // The start of the line that names it; the name as drawn follows.
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a package the list names",
         [&] {
             editor.dir.Write("Data/Scenes/paths.json",
                              R"({"list": [{"path": "Kingdom"}, {"path": ")" + json + R"("}]})");
             editor.scenes.Init();
         },
         "Refused package name \"" + drawn},
        {"a layer the package names",
         [&] {
             editor.dir.Write("Data/Scenes/ScenePkg/Forest.scene", R"({"list": [{"path": ")" + json + R"("}]})");
             editor.scenes.SwitchScene("Forest", false, -1.0f);
             FinishSwitch();
         },
         "Layer not read: invalid layer name \"" + drawn},
        {"an entity the layer holds",
         [&] { layer("Grove", R"({"name": ")" + json + R"(", "components": [{"type": "Transform"}]})"); },
         "Added: Transformto entity with ID "},
        {"an entity whose archetype file is missing",
         [&] { layer("Marsh", R"({"name": ")" + json + R"(", "archetype": "Gone"})"); }, "Entity \"" + drawn},
        {"an entity whose archetype is no string",
         [&] { layer("Heath", R"({"name": ")" + json + R"(", "archetype": 7, "components": []})"); },
         "Entity \"" + drawn},
        {"a component type", [&] { layer("Fen", R"({"name": "Bog", "components": [{"type": ")" + json + R"("}]})"); },
         "Skipped a component of unknown type \"" + drawn},
        {"an archetype the layer names", [&] { layer("Moor", R"({"name": "Bog", "archetype": ")" + json + "\"}"); },
         "Archetype name rejected: " + drawn},
        {"a layer file that names the archetype deleted in the content browser",
         [&] {
             editor.dir.Write("Data/Scenes/Layers/" + name + ".qws",
                              R"({"list": [{"name": "B", "archetype": "Bat"}]})");
             browser.Enter("Objects");
             browser.AskDelete("Bat.json");
             ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Cancel"));
         },
         "    Scenes/Layers/" + drawn},
        {"a file the content browser is asked to delete",
         [&] {
             editor.dir.Write("Data/Objects/" + name + ".json", "{}");
             browser.AskDelete(name + ".json");
         },
         "Content Browser: cannot delete \"" + drawn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame();
        const size_t mark = editor.Host().mConsole.size();
        c.act();
        Frame();
        const std::string added = editor.Host().mConsole.substr(mark);
        bool found = false;
        for (size_t at = 0; at < added.size();) {
            const size_t end = std::min(added.find('\n', at), added.size());
            const std::string_view line = std::string_view(added).substr(at, end - at);
            at = end + 1;
            found = found || (line.rfind(c.line, 0) == 0 && line.find(drawn) != std::string_view::npos);
            EXPECT_EQ(line.find(control), std::string_view::npos) << line;
            if (line.find("Qx7") != std::string_view::npos) {
                EXPECT_NE(line.find(drawn), std::string_view::npos) << "a line split inside the name: " << line;
            }
        }
        EXPECT_TRUE(found) << "no line \"" << c.line << "\" naming " << drawn << " in:\n" << added;
    }
}

INSTANTIATE_TEST_SUITE_P(ContentNames, NamesWithControls,
                         ::testing::Values(ControlCase{"LineFeed", '\n'}, ControlCase{"CarriageReturn", '\r'},
                                           ControlCase{"Tab", '\t'}, ControlCase{"Bell", '\a'}),
                         [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Level One's field placing an archetype that holds itself as a child (a Crate whose children list
// itself): its load says so in one line, and the layer, untouched, is not called unsaved.
TEST_F(ShippedEditorTest, AnArchetypeHoldingItselfIsSaidOnceAndLeavesNothingUnsaved) {
    editor.dir.Write("Data/Objects/Nest.json", R"({"components": [{"type": "Transform"},
        {"type": "Children", "children": [{"archetype": "Nest"}]}]})");
    const std::string field = "Data/Scenes/Layers/Level One Field.qws";
    std::string text = editor.dir.Read(field);
    const size_t start = text.find("        {\n            \"name\": \"Crate\"");
    ASSERT_NE(start, std::string::npos);
    const size_t end = text.find("\n        },\n", start) + 12;
    std::string nest = text.substr(start, end - start);
    for (size_t at; (at = nest.find("Crate")) != std::string::npos;)
        nest.replace(at, 5, "Nest");
    text.insert(start, nest);
    editor.dir.Write(field, text);

    const std::string written = Open("Level One");
    ASSERT_NE(editor.scenes.GetScene("Level One Field")->GetECS()->EManager().GetIDByName("Nest"), 0u);
    EXPECT_EQ(CountLines(written, "Archetype Nest "), 1u) << written;
    EXPECT_EQ(editor.Host().GetExitGuard().UnsavedOnClose(), std::vector<std::string>());
}

} // namespace

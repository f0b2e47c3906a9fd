#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HierarchyFixture.h"
#include "core/Trace.h"
#include "editor/ChangeLog.h"

using edtest::HierarchyTest;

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

} // namespace

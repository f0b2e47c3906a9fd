/*
 * Checks the editor's ImGui layer end to end without a real window: its layout file, fonts,
 * colours, shortcuts, and the opening and saving of layers. A test builds a temporary folder or a
 * HeadlessEditor, changes files, key state or settings, and then calls Frame() so that the layer
 * reacts. Results are read back from disk, captured log text, the scene list, or ImGui's current
 * context. That context and the dock host's settings are reached through static calls, so a test
 * that changes the latter has to put them back. Order matters throughout: log capture starts
 * before the call it observes, and windows can be looked up only after a frame has submitted them.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessEditor.h"
#include "ecs/ECS.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLeftControl = 341;

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives midnight UTC of the date as a file time. The system clock and the file clock may count
// from different epochs, so the value goes through file_clock::from_sys before its duration is
// cast to the file system's own unit.
fs::file_time_type At(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    const sys_seconds midnight = sys_days(std::chrono::year(year) / month / day);
    return fs::file_time_type(
        duration_cast<fs::file_time_type::duration>(file_clock::from_sys(midnight).time_since_epoch()));
}

} // namespace

// Fixes the rule for replacing a user's layout: a missing file, or one written strictly before the
// cut-off, gets the template; anything else stays as it was.
TEST(EditorLayout, TemplateCopiedWhenMissingOrOlderThanTheCutOff) {
    qwtest::TempDir dir;
    const fs::path templ = dir.Write("imgui.template", "template layout");
    struct Case {
        const char* what;
        bool exists;
        fs::file_time_type written;
        bool replaced;
    };
    // The cut-off is given in seconds since the Unix epoch: 1645308800 is 2022-02-19 22:13:20 UTC.
    // It is built in the file clock's unit so that the boundary cases below compare exactly.
    const fs::file_time_type cut(std::chrono::duration_cast<fs::file_time_type::duration>(
        std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1645308800)))
            .time_since_epoch()));
    // The two cases around the cut-off pin the comparison: a file written exactly then is kept,
    // one written a second earlier is replaced. The time of the "missing" case is not used.
    const Case kCases[] = {
        {"missing", false, {}, true},
        {"written today", true, fs::file_time_type::clock::now(), false},
        {"written at the cut-off", true, cut, false},
        {"one second before the cut-off", true, cut - std::chrono::seconds(1), true},
        {"from 2021", true, At(2021, 6, 1), true},
    };
    for (const Case& c : kCases) {
        const fs::path ini = dir.Path() / "ini" / "imgui.ini";
        fs::create_directories(ini.parent_path());
        // The previous case leaves a layout behind, so it is removed first; otherwise "missing"
        // would depend on the order of the cases. Removing an absent file is not an error.
        fs::remove(ini);
        if (c.exists) {
            dir.Write("ini/imgui.ini", "user layout");
            // The time is set after the write, because writing the text stamps the file with the
            // current time.
            fs::last_write_time(ini, c.written);
        }
        Report report;
        // True is expected in the cases that keep the user's file as well: the result tells that a
        // usable layout is in place, not that a copy was made.
        EXPECT_TRUE(ImGuiLayer::CopyLayoutTemplate(ini.string(), templ.string(), report)) << c.what;
        EXPECT_EQ(ReadFile(ini), c.replaced ? "template layout" : "user layout") << c.what;
    }
}

TEST(EditorLayout, MissingTemplateLeavesNoFileAndSaysSo) {
    qwtest::TempDir dir;
    const fs::path ini = dir.Path() / "imgui.ini";
    qwtest::LogCapture logCapture;
    Report report;
    EXPECT_FALSE(ImGuiLayer::CopyLayoutTemplate(ini.string(), (dir.Path() / "absent.ini").string(), report));
    const std::string out = logCapture.Take();
    EXPECT_FALSE(fs::exists(ini));
    // Counting line ends checks that the failure is reported exactly once, as one complete line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("default layout"), std::string::npos) << out;
}

// The editor's windows as the layout file the editor copies places them at 1920 x 1080: every one is
// shown and no two overlap (a window behind another would show through it).
TEST(EditorLayout, TheFixedLayoutsWindowsDoNotOverlapAt1920x1080) {
    edtest::HeadlessEditor editor;
    ASSERT_EQ(ImGui::GetFrameCount(), 0) << "the layout is read before the first frame, as the editor reads it";
    // An entity selected, so that "Components" is shown too.
    Scene* layer = editor.AddLayer("Meadow");
    const unsigned crate = layer->GetECS()->EManager().Create();
    layer->GetECS()->EManager().Add(crate, "Crate", std::string_view());
    // The selection is set straight on the host instead of by clicks, with name, layer and entity
    // kept in agreement.
    editor.Host().mSelectedLayerName = "Meadow";
    editor.Host().mSelectedLayer = layer;
    editor.Host().mSelectedEntity = crate;
    ImGui::LoadIniSettingsFromDisk(editor.layer.IniPath().c_str());
    for (int i = 0; i < 3; ++i)
        editor.Frame();

    const char* const kHost = "DockSpace Demo";
    std::vector<ImGuiWindow*> windows;
    std::string names;
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        // Child windows lie inside their parents and popups and tooltips float over other windows,
        // so overlap is normal for them and they are left out.
        constexpr ImGuiWindowFlags kNotLaidOut =
            ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip;
        // ImGui's list also keeps windows that are no longer drawn; Active picks those submitted
        // in the latest frame. The dock host is skipped because the docked windows lie on top of
        // it.
        if (!window->Active || (window->Flags & kNotLaidOut) != 0 || std::string(window->Name) == kHost)
            continue;
        windows.push_back(window);
        names += std::string(window->Name) + "; ";
    }
    for (const char* name : {"Layers", "Scene Hierarchy", "Behaviour Editor", "Sceneview", "Object List", "Components",
                             "Content Browser", "Console"})
        EXPECT_NE(names.find(std::string(name) + ";"), std::string::npos) << name << " is shown: " << names;
    // ImGui takes a window's id from the part starting at ###, so the title before it may change.
    // Only that fixed end is looked for.
    EXPECT_NE(names.find("###Arch;"), std::string::npos) << names;

    for (size_t a = 0; a < windows.size(); ++a) {
        const ImRect first = windows[a]->Rect();
        EXPECT_TRUE(first.Min.x >= 0.0f && first.Min.y >= 0.0f && first.Max.x <= 1920.0f && first.Max.y <= 1080.0f)
            << windows[a]->Name << " lies within the screen";
        // Starting at a + 1 compares a pair once and never a window with itself.
        for (size_t b = a + 1; b < windows.size(); ++b) {
            const ImRect second = windows[b]->Rect();
            // The comparisons are strict, so docked neighbours may share an edge: if one ends at x
            // = 300 and the next starts at 300, 300 < 300 is false and there is no overlap.
            const bool overlap = first.Min.x < second.Max.x && second.Min.x < first.Max.x &&
                                 first.Min.y < second.Max.y && second.Min.y < first.Max.y;
            EXPECT_FALSE(overlap) << windows[a]->Name << " (" << first.Min.x << "," << first.Min.y << " - "
                                  << first.Max.x << "," << first.Max.y << ") overlaps " << windows[b]->Name << " ("
                                  << second.Min.x << "," << second.Min.y << " - " << second.Max.x << "," << second.Max.y
                                  << ")";
        }
    }
}

// A layout file in the user's folder that is empty (a crash or a full disk leaves one), not text
// or not a readable file is moved aside with one line; the editor starts on the template layout,
// which its first frames read.
TEST(EditorLayout, AnUnusableLayoutFileIsSetAsideAndTheTemplateUsed) {
    struct Case {
        // Also part of the expected log text, as in "is empty; moved aside", so rewording a case
        // means changing the layer's message too.
        const char* what;
        std::string text;
        bool folder;
    };
    // The binary text is built with an explicit length. Without it the string would end at its
    // first zero byte and the case would turn into a second "empty" one.
    const Case kCases[] = {
        {"empty", "", false},
        {"not text", std::string("\0\0\x01[Window][Console]\nPos=0,0\n", 30), false},
        {"unreadable", "", true},
    };
    edtest::HeadlessEditor editor;
    const fs::path ini = editor.sys.getDocPath() + "ini/imgui.ini";
    const fs::path aside = ini.string() + ".unusable";
    const std::string templ = ReadFile(editor.dir.Path() / "Templates/imgui.ini");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The editor is already running here, so it is shut down before its layout is swapped; the
        // Init below then meets the damaged file as a fresh start would.
        editor.layer.Shutdown();
        // remove_all copes with a missing path, a file and a folder that is not empty alike.
        fs::remove_all(ini);
        fs::remove_all(aside);
        if (c.folder) {
            // A folder stands where the file should be, so the path exists but cannot be read as a
            // layout. The inner folder makes it non-empty, so moving it aside has to work with
            // contents too.
            fs::create_directories(ini / "inside");
        } else {
            // Binary mode writes the bytes unchanged, and opening the stream creates the file even
            // when the text is empty.
            std::ofstream(ini, std::ios::binary) << c.text;
        }
        qwtest::LogCapture logCapture;
        editor.layer.Init();
        ImGui::GetIO().DisplaySize = ImVec2(1920.0f, 1080.0f);
        editor.Frame();
        editor.Frame();
        const std::string out = logCapture.Take();
        size_t lines = 0;
        // Resuming one character past the last match counts each message once and ends the loop at
        // npos.
        for (size_t at = out.find("Editor layout:"); at != std::string::npos; at = out.find("Editor layout:", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << out;
        EXPECT_NE(out.find("is " + std::string(c.what) + "; moved aside"), std::string::npos) << out;
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(ini), templ);
        // ImGui keeps only a pointer to the file name. The check shows that it still points at the
        // usual path and not at the set-aside file.
        EXPECT_STREQ(ImGui::GetIO().IniFilename, ini.string().c_str());
        EXPECT_NE(ImGui::FindWindowByName("Console"), nullptr);
    }
    // Without a file name ImGui no longer saves its settings by itself, so the layout file is not
    // rewritten while the editor is torn down.
    ImGui::GetIO().IniFilename = nullptr;
}

TEST(EditorLayer, InitCopiesTheLayoutAndStartsInEditMode) {
    edtest::HeadlessEditor editor;
    const fs::path ini = editor.sys.getDocPath() + "ini/imgui.ini";
    EXPECT_EQ(editor.layer.IniPath(), ini.string());
    EXPECT_EQ(ReadFile(ini), ReadFile(editor.dir.Path() / "Templates/imgui.ini"));
    EXPECT_TRUE(Time::IsFrozen());
    ASSERT_NE(editor.layer.GetPannel(), nullptr);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FrameRounding, 1.0f);

    // FindWindowByName knows only windows that have been submitted, so frames have to run before
    // the lookups.
    editor.Frame();
    editor.Frame();
    ImGuiWindow* host = ImGui::FindWindowByName("DockSpace Demo");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->Flags & ImGuiWindowFlags_MenuBar);
    EXPECT_TRUE(host->Flags & ImGuiWindowFlags_NoBringToFrontOnFocus);
    EXPECT_NE(ImGui::FindWindowByName("Console"), nullptr);
    EXPECT_NE(ImGui::FindWindowByName("Content Browser"), nullptr);
}

// The console draws a build log as the compiler wrote it: every character of a UTF-8 log (the
// compiler's quotes, dashes, accented and Cyrillic names) has a glyph in the editor's fonts, none is
// drawn as the missing-glyph mark; so also when the editor's own fonts are missing (a run from
// another folder, fonts not fetched) and ImGui's font, which stops at Latin-1, stands in.
class ConsoleFonts : public ::testing::TestWithParam<bool> {};

TEST_P(ConsoleFonts, HoldTheCharactersOfAUtf8BuildLog) {
    const bool editorFonts = GetParam();
    edtest::HeadlessEditor editor(editorFonts);
    const std::string log =
        "Mover.cpp:3:2: error: \u2018speed\u2019 was not declared \u2014 did you mean "
        "\u201cSpeed\u201d\u2026 caf\u00e9 \u0161t\u011bst\u00ed \u0441\u043a\u043e\u0440\u043e\u0441\u0442\u044c"
        // Marks designers put in names.
        " Crate \u2713 \u2717 \u2605 \u25a0 \u25cf";
    editor.Host().ConsoleLine(log);
    editor.Frame();
    ImGuiIO& io = ImGui::GetIO();
    ASSERT_EQ(io.Fonts->Fonts.Size, editorFonts ? 3 : 1) << "the editor's fonts, or ImGui's own alone";
    EXPECT_NE(editor.Host().mConsole.find(log), std::string::npos);
    // The log must be covered by each loaded font, not by the set taken together.
    for (ImFont* font : io.Fonts->Fonts) {
        const char* text = log.c_str();
        const char* end = text + log.size();
        while (text < end) {
            unsigned int c = 0;
            text += ImTextCharFromUtf8(&c, text, end);
            // FindGlyph would hand back the fallback mark for a missing character and hide the
            // gap; this variant returns null. The characters in the log lie below U+10000, so they
            // fit a 16-bit ImWchar.
            EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
                << "U+" << std::hex << c << " in " << font->GetDebugName();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EditorLayer, ConsoleFonts, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("EditorFonts") : std::string("FontsMissing");
                         });

TEST(EditorLayer, DarkLightDarkGivesTheStockColoursBack) {
    edtest::HeadlessEditor editor;
    ImGuiStyle stock;
    // The reference colours go into a separate style object; without the argument ImGui would
    // overwrite the style in use.
    ImGui::StyleColorsDark(&stock);
    ImGuiStyle& style = ImGui::GetStyle();
    // After Init the palette is applied in dark: black text turned white.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, 1.0f);

    editor.layer.setColors(ImGuiLayer::Light, 1.0f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, 0.0f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].x, 0.89f);
    editor.layer.setColors(ImGuiLayer::Dark, 1.0f);

    for (ImGuiCol c : {ImGuiCol_ChildBg, ImGuiCol_Separator, ImGuiCol_SeparatorHovered, ImGuiCol_SeparatorActive,
                       ImGuiCol_TableHeaderBg, ImGuiCol_TableBorderStrong, ImGuiCol_TableBorderLight,
                       ImGuiCol_TableRowBg, ImGuiCol_TableRowBgAlt, ImGuiCol_DragDropTarget, ImGuiCol_NavHighlight,
                       ImGuiCol_NavWindowingHighlight, ImGuiCol_NavWindowingDimBg, ImGuiCol_ModalWindowDimBg}) {
        // A colour is four floats in a row starting at x, so indexing from its address walks
        // through red, green, blue and alpha.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((&style.Colors[c].x)[i], (&stock.Colors[c].x)[i], 1e-5f) << ImGui::GetStyleColorName(c);
    }
    // Rounding is 3 after setColors but 1 after Init, as the Init test expects, so changing the
    // style later also changes the corners.
    EXPECT_FLOAT_EQ(style.FrameRounding, 3.0f);
    EXPECT_FLOAT_EQ(style.Alpha, 1.0f);
}

TEST(EditorLayer, AnyStyleOtherThanDarkIsLight) {
    edtest::HeadlessEditor editor;
    editor.layer.setColors(static_cast<ImGuiLayer::Style>(7), 0.5f);
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, 0.0f);
    // Light: translucent colours are scaled by the alpha, opaque ones kept.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].w, 0.96f * 0.5f);
    // With an alpha of 0.5 the colour channels shrink along with the opacity: red goes from 0.89
    // to 0.445 and w from 0.96 to 0.48. The opaque title bar keeps its 0.83.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].x, 0.89f * 0.5f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TitleBg].x, 0.83f);
}

TEST(EditorLayer, ControlShortcutsNeedControlHeldAMoment) {
    edtest::HeadlessEditor editor;
    const size_t before = editor.scenes.GetSceneList().size();
    auto& keys = editor.input.keys;
    editor.Frame();

    // Control and N go down together: the first frame is ignored, whatever the frame's length.
    editor.Frame(1.0 / 60.0, [&] { keys = {kLeftControl, 'N'}; });
    // Keys stay down until the list is changed, so a frame without a callback continues the same
    // press.
    editor.Frame(1.0 / 60.0);
    EXPECT_EQ(editor.scenes.GetSceneList().size(), before);

    // Control held for 4 ms, then N: still under 0.0075 s.
    editor.Frame(1.0 / 60.0, [&] { keys.clear(); });
    // The frame before released the keys, so the hold time starts again from zero here.
    editor.Frame(0.004, [&] { keys = {kLeftControl}; });
    editor.Frame(0.004, [&] { keys = {kLeftControl, 'N'}; });
    editor.Frame(0.004);
    EXPECT_EQ(editor.scenes.GetSceneList().size(), before);

    // Held for a whole frame of 1/60 s: Ctrl+N makes a new layer once.
    editor.Frame(1.0 / 60.0, [&] { keys = {kLeftControl}; });
    // One frame of 1/60 s is about 16.7 ms, well past the 7.5 ms that Control must be held.
    editor.Frame(1.0 / 60.0);
    editor.Frame(1.0 / 60.0, [&] { keys = {kLeftControl, 'N'}; });
    editor.Frame(1.0 / 60.0);
    // Both keys are still down in these extra frames; the count of before + 1 shows that holding
    // them does not repeat the command.
    editor.Frame(1.0 / 60.0);
    ASSERT_EQ(editor.scenes.GetSceneList().size(), before + 1);
    EXPECT_EQ(editor.scenes.GetSceneList().back()->GetName(), "New Scene");
}

TEST(EditorLayer, OpenSceneLoadsTheChosenNameFromTheLayersFolder) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Scenes/Layers/Forest.qws",
                     R"({"list": [{"name": "Oak", "archetype": "Tree"}, {"name": "Elm", "archetype": "Tree"}]})");
    // A decoy with the same file name but another entity, so the entity found later tells which of
    // the two files was loaded.
    editor.dir.Write("elsewhere/Forest.qws", R"({"list": [{"name": "Impostor", "archetype": "Tree"}]})");
    editor.dir.Write("Data/Scenes/Layers/notes.txt", "not a layer");

    editor.layer.OpenScene();
    ASSERT_TRUE(editor.layer.GetScenePicker().IsOpen());
    // OpenScene only opens the picker. It offers the .qws file and leaves notes.txt out, and no
    // layer loads before a choice is made.
    EXPECT_EQ(editor.layer.GetScenePicker().Entries(), std::vector<std::string>{"Forest.qws"});
    editor.Frame();
    EXPECT_TRUE(editor.scenes.GetSceneList().empty());

    // The chosen path points at the decoy, yet Oak and not Impostor must appear: only the file's
    // name is used, looked up in the layers folder.
    editor.layer.GetScenePicker().Choose((editor.dir.Path() / "elsewhere/Forest.qws").string());
    editor.Frame();
    ASSERT_EQ(editor.scenes.GetSceneList().size(), 1u);
    Scene* forest = editor.scenes.GetSceneList().front();
    EXPECT_EQ(forest->GetName(), "Forest");
    EXPECT_TRUE(forest->GetECS()->GetEntity("Oak").IsValid());
    EXPECT_FALSE(forest->GetECS()->GetEntity("Impostor").IsValid());

    // Delivered once only.
    editor.Frame();
    EXPECT_EQ(editor.scenes.GetSceneList().size(), 1u);
}

TEST(EditorLayer, SaveSceneWritesOnlyALoadedLayer) {
    edtest::HeadlessEditor editor;
    editor.AddLayer("Meadow");
    const fs::path meadow = editor.dir.Path() / "Data/Scenes/Layers/Meadow.qws";

    qwtest::LogCapture logCapture;
    editor.layer.SaveScene("");
    editor.layer.SaveScene("Marsh");
    const std::string out = logCapture.Take();
    EXPECT_FALSE(fs::exists(meadow));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/Scenes/Layers/Marsh.qws"));
    // Comparing the whole output also shows that the empty name is passed over silently, since
    // only "Marsh" gets a line.
    EXPECT_EQ(out, "Save: no loaded layer is named \"Marsh\"\n");

    editor.layer.SaveScene("Meadow");
    EXPECT_TRUE(fs::exists(meadow));
}

TEST(EditorLayer, PassthruCentralNodeClearsTheHostBackgroundOnlyInFullscreen) {
    edtest::HeadlessEditor editor;
    ImGuiLayer::HostSettings& host = ImGuiLayer::Host();
    // These settings do not belong to the editor object, so they are copied here and restored at
    // the end; otherwise later tests in the process would run with the last case's values.
    const ImGuiLayer::HostSettings saved = host;
    struct Case {
        bool fullscreen;
        int flagsBefore;
        int flagsAfter;
        bool noBackground;
    };
    // Drawing a frame may rewrite the flags itself. In the windowed case PassthruCentralNode is
    // removed while NoSplit survives, and the background stays; in fullscreen the flag is kept and
    // the background goes.
    const Case kCases[] = {
        {true, 0, 0, false},
        {true, ImGuiLayer::PassthruCentralNode, ImGuiLayer::PassthruCentralNode, true},
        {false, ImGuiLayer::PassthruCentralNode | ImGuiLayer::NoSplit, ImGuiLayer::NoSplit, false},
    };
    for (const Case& c : kCases) {
        host.fullscreen = c.fullscreen;
        host.dockFlags = c.flagsBefore;
        editor.Frame();
        ImGuiWindow* window = ImGui::FindWindowByName("DockSpace Demo");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(host.dockFlags, c.flagsAfter);
        // The mask is turned into a bool first, because the raw result is the flag's bit value and
        // would not equal true.
        EXPECT_EQ((window->Flags & ImGuiWindowFlags_NoBackground) != 0, c.noBackground);
        EXPECT_EQ((window->Flags & ImGuiWindowFlags_NoTitleBar) != 0, c.fullscreen);
    }
    host = saved;
}

/*
 * Exercises the content browser panel and the file opener on a temporary Data folder, checking the
 * result on disk, in the log and in the recorded message boxes. Some tests call the panel directly
 * (Enter, Select, Run, Rename); others place its window and send mouse and key input through
 * editor frames. Deleting by menu asks a question first, and the disk changes when AnswerQuestion
 * gives the answer. Refusals are checked by counting lines, so captures and console clears come
 * right before the call under test. The filter, the opener's program and the message box record
 * are reached without an object, so they are shared state.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "HeadlessEditor.h"
#include "platform/MessageBox.h"
#include "core/SaveFile.h"
#include "support/KillLoop.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "editor/ContentBrowserPannel.h"
#include "editor/FileOpener.h"

namespace fs = std::filesystem;

namespace {

using Action = ContentBrowserPannel::Action;
constexpr int kEnter = 257;

// Reads what the menu would offer for the current folder and selection, without opening it on
// screen.
std::vector<std::string> Labels(const ContentBrowserPannel& browser) {
    std::vector<std::string> labels;
    for (const auto& item : browser.ContextMenu())
        labels.push_back(item.label);
    return labels;
}

// ImGuiTextFilter matches against the terms that Build parses, so writing the buffer alone would
// leave the old filter working. The filter is static: a test that sets it has to clear it again,
// or later tests would list fewer names.
void SetFilter(const char* text) {
    ImGuiTextFilter& filter = ContentBrowserPannel::Filter();
    std::snprintf(filter.InputBuf, sizeof(filter.InputBuf), "%s", text);
    filter.Build();
}

// Counts line breaks, so a message that carried a raw break inside a name would count as two lines
// and fail a check for one.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(ContentBrowser, OneColumnPer116PixelsAndAtLeastOne) {
    struct Case {
        float width;
        int columns;
    };
    // The width is divided by 116 and rounded down: 600 / 116 is 5.17, giving 5, and 1000 / 116 is
    // 8.62, giving 8. 115 would give 0 and -40 less than that, so both are raised to 1.
    for (const Case& c : {Case{600.0f, 5}, Case{116.0f, 1}, Case{115.0f, 1}, Case{0.0f, 1}, Case{-40.0f, 1},
                          Case{232.0f, 2}, Case{1000.0f, 8}})
        EXPECT_EQ(ContentBrowserPannel::ColumnCount(c.width), c.columns) << c.width;
}

TEST(ContentBrowser, FilterHidesAndSelectsNamesIgnoringCase) {
    edtest::HeadlessEditor editor;
    for (const char* name : {"Crate.PNG", "player.png", "texture.json", "Objects.txt", "notes.md"})
        editor.dir.Write(std::string("Data/Things/") + name, "");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Things");
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
    };
    // A leading '-' hides matches, a comma separates terms of which one is enough, and case is
    // ignored: "-png" drops both Crate.PNG and player.png. The expected order puts capitals before
    // small letters, so Objects.txt comes before notes.md.
    const Case kCases[] = {
        {"", {"Crate.PNG", "Objects.txt", "notes.md", "player.png", "texture.json"}},
        {"-png", {"Objects.txt", "notes.md", "texture.json"}},
        {"tex,obj", {"Objects.txt", "texture.json"}},
        {"PNG", {"Crate.PNG", "player.png"}},
    };
    for (const Case& c : kCases) {
        SetFilter(c.filter);
        EXPECT_EQ(browser.VisibleNames(), c.shown) << "filter \"" << c.filter << "\"";
    }
    SetFilter("");
}

TEST(ContentBrowser, BackOnlyBelowTheRootAndEnteringClearsARename) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Scripts/Hero.cpp", "");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    EXPECT_TRUE(browser.AtRoot());
    browser.Select("Scripts");
    // The rename is left open on purpose: it belongs to an entry of the folder being left, and
    // must not carry over into the one entered.
    browser.StartRename();
    ASSERT_TRUE(browser.Renaming());
    browser.Enter("Scripts");
    EXPECT_FALSE(browser.Renaming());
    EXPECT_EQ(browser.CurrentFolder(), fs::path("Data/Scripts"));
    ASSERT_EQ(browser.Entries().size(), 1u);
    EXPECT_EQ(browser.Entries()[0].name, "Hero.cpp");
    browser.Back();
    EXPECT_TRUE(browser.AtRoot());
    // Already at the root: a further Back must stay there and not climb out of Data.
    browser.Back();
    EXPECT_TRUE(browser.AtRoot());
}

TEST(ContentBrowser, NewEntriesAreNumberedUpTo99) {
    edtest::HeadlessEditor editor;
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(browser.CreateFile());
        EXPECT_TRUE(browser.CreateFolder());
    }
    for (const char* name : {"newFile.txt", "newFile(1).txt", "newFile(2).txt"})
        EXPECT_TRUE(fs::is_regular_file(editor.dir.Path() / "Data" / name)) << name;
    for (const char* name : {"New Folder", "New Folder(1)", "New Folder(2)"})
        EXPECT_TRUE(fs::is_directory(editor.dir.Path() / "Data" / name)) << name;

    // Takes the remaining numbers. With the plain name and (1) to (99) all in use, the next
    // CreateFile has no name left and must fail with one line.
    for (int n = 3; n <= 99; ++n)
        editor.dir.Write("Data/newFile(" + std::to_string(n) + ").txt", "");
    qwtest::LogCapture logCapture;
    EXPECT_FALSE(browser.CreateFile());
    EXPECT_EQ(Lines(logCapture.Take()), 1);
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/newFile(100).txt"));
}

// The shipped content has no Data/Scripts: the root offers "Create Script" and makes the folder.
TEST(ContentBrowser, CreateScriptIsOfferedWhereScriptsGoAndMakesTheirFolder) {
    EXPECT_FALSE(fs::exists(fs::path(qwtest::SourceDir()) / "Data/Scripts"));
    edtest::HeadlessEditor editor;
    fs::create_directories(editor.dir.Path() / "Data/Textures");
    // The right folder name in the wrong place: scripts belong in Data/Scripts, and a folder
    // called Scripts further down does not count.
    fs::create_directories(editor.dir.Path() / "Data/Mods/Scripts");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    const std::vector<std::string> withScript{"Create Script", "Create File", "Create Folder"};
    const std::vector<std::string> withoutScript{"Create File", "Create Folder"};

    ASSERT_EQ(Labels(browser), withScript);
    browser.Run(Action::CreateScript);
    // Named as a script may be named: letters, digits and '_'.
    EXPECT_TRUE(fs::is_regular_file(editor.dir.Path() / "Data/Scripts/NewScript.cpp"));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/NewScript.cpp"));
    EXPECT_NE(editor.Host().mConsole.find("Data/Scripts/NewScript.cpp"), std::string::npos) << editor.Host().mConsole;
    // The new folder has to show up in the root's listing without a call to Refresh.
    const std::vector<std::string> root = browser.VisibleNames();
    EXPECT_NE(std::find(root.begin(), root.end(), "Scripts"), root.end());

    browser.Enter("Scripts");
    EXPECT_EQ(Labels(browser), withScript);
    browser.Run(Action::CreateScript);
    // The number follows the name directly, unlike "newFile(1).txt", because brackets are not
    // allowed in a script's name.
    EXPECT_TRUE(fs::is_regular_file(editor.dir.Path() / "Data/Scripts/NewScript1.cpp"));

    // Elsewhere the build would never find a script: not offered.
    struct Elsewhere {
        // One folder per element, since Enter goes down one level at a time: Mods first, then
        // Scripts.
        std::vector<std::string> path;
    };
    for (const Elsewhere& place : {Elsewhere{{"Textures"}}, Elsewhere{{"Mods", "Scripts"}}}) {
        // Enter starts from the current folder, so the walk has to begin at the root for each
        // place.
        while (!browser.AtRoot())
            browser.Back();
        for (const std::string& folder : place.path)
            browser.Enter(folder);
        SCOPED_TRACE(browser.CurrentFolder().string());
        EXPECT_EQ(Labels(browser), withoutScript);
        // Leaving the action out of the menu is not enough: the direct call must refuse too.
        EXPECT_FALSE(browser.CreateScript());
    }
    // The refused calls left nothing behind, neither in the folder shown nor in Data/Scripts.
    EXPECT_TRUE(fs::is_empty(editor.dir.Path() / "Data/Mods/Scripts"));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/Scripts/NewScript2.cpp"));
}

TEST(ContentBrowser, SelectedEntriesAreDeletedAndRenamedByKind) {
    edtest::HeadlessEditor editor;
    // Cave holds a file, so deleting it below has to remove a folder that is not empty.
    editor.dir.Write("Data/Maps/Cave/deep.tmj", "{}");
    editor.dir.Write("Data/Maps/notes.txt", "x");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Maps");

    browser.Select("Cave");
    EXPECT_EQ(Labels(browser),
              (std::vector<std::string>{"Create File", "Create Folder", "Delete Folder: Cave", "Rename Folder: Cave"}));
    browser.Select("notes.txt");
    EXPECT_EQ(Labels(browser), (std::vector<std::string>{"Create File", "Create Folder", "Delete File: notes.txt",
                                                         "Rename File: notes.txt"}));
    // Running the action just opens the rename field, filled with the current name; the file is
    // renamed by the call to Rename.
    browser.Run(Action::Rename);
    ASSERT_TRUE(browser.Renaming());
    EXPECT_EQ(browser.RenameBuffer(), "notes.txt");
    // The new name holds the two UTF-8 bytes of one non-ASCII letter, which must reach the disk
    // unchanged.
    EXPECT_TRUE(browser.Rename("notes.txt", "n\xc3\xb6tes.txt"));
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Maps/n\xc3\xb6tes.txt"));
    EXPECT_FALSE(browser.Renaming());

    browser.Select("Cave");
    browser.Run(Action::Delete);
    // The selection is dropped as soon as the question is put, before it is answered.
    EXPECT_TRUE(browser.SelectedName().empty());
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Delete"));
    EXPECT_FALSE(fs::exists(editor.dir.Path() / "Data/Maps/Cave"));
}

namespace {

// The content browser at the top left of the screen, in front, showing Data/`folder`.
ContentBrowserPannel& ShownBrowser(edtest::HeadlessEditor& editor, const char* folder) {
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter(folder);
    // The window has to exist before it can be placed by name, so one frame is drawn first. The
    // second frame draws it at the fixed place and size that the tests' mouse positions count on.
    editor.Frame();
    ImGui::SetWindowPos("Content Browser", ImVec2(0.0f, 0.0f));
    ImGui::SetWindowSize("Content Browser", ImVec2(600.0f, 400.0f));
    ImGui::SetWindowFocus("Content Browser");
    editor.Frame();
    return browser;
}

// A right click at `at` (pressed, let go) and the labels of the context menu it opened (none when
// it opened none).
std::vector<std::string> RightClickMenu(edtest::HeadlessEditor& editor, ImVec2 at) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    // Lets ImGui see the pointer over its target before the button goes down. Press and release
    // then take a frame each, because a context menu opens on release.
    editor.Frame();
    io.MouseDown[1] = true;
    editor.Frame();
    io.MouseDown[1] = false;
    editor.Frame();
    std::vector<std::string> shown;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // The popup stack tells whether a menu opened; the labels then come from the panel's
    // ContextMenu, not from the drawn popup.
    if (g.OpenPopupStack.empty())
        return shown;
    for (const ContentBrowserPannel::MenuItem& item : editor.Host().GetContentBrowser()->ContextMenu())
        shown.push_back(item.label);
    return shown;
}

// A match at position 0 means "starts with", so the prefix "Delete" covers both "Delete File: ..."
// and "Delete Folder: ...".
bool Offers(const std::vector<std::string>& labels, const std::string& prefix) {
    return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

} // namespace

// The first icon of the grid is right-clicked, then empty space beside the grid: the second menu
// offers no delete. Deleting asks, naming the folder and what is in it; cancel keeps everything.
TEST(ContentBrowser, DeleteIsOfferedOnlyOnAnEntryAndAsksFirst) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Mods/Objects/Crate.json", "{}");
    // A second file one level deeper: the question must count and list files at every depth, hence
    // "2 files" below.
    editor.dir.Write("Data/Mods/Objects/Deep/Barrel.json", "{}");
    ContentBrowserPannel& browser = ShownBrowser(editor, "Mods");
    ASSERT_EQ(browser.VisibleNames(), std::vector<std::string>{"Objects"});

    const std::vector<std::string> onFolder = RightClickMenu(editor, ImVec2(60.0f, 110.0f));
    EXPECT_TRUE(Offers(onFolder, "Delete Folder: Objects")) << ::testing::PrintToString(onFolder);
    // Takes the pointer outside the 600 by 400 window for two frames, so the next right click does
    // not land while the pointer still rests on the first entry.
    ImGui::GetIO().MousePos = ImVec2(700.0f, 700.0f);
    editor.Frame();
    editor.Frame();
    const std::vector<std::string> onEmpty = RightClickMenu(editor, ImVec2(500.0f, 350.0f));
    EXPECT_FALSE(Offers(onEmpty, "Delete")) << ::testing::PrintToString(onEmpty);
    EXPECT_FALSE(Offers(onEmpty, "Rename")) << ::testing::PrintToString(onEmpty);
    ImGui::GetIO().MousePos = ImVec2(700.0f, 700.0f);
    editor.Frame();
    editor.Frame();

    RightClickMenu(editor, ImVec2(60.0f, 110.0f));
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    // ImGui makes an item's ID from its label and the ID of its window, here the popup's, so the
    // text must match the menu entry exactly. The activation takes effect in a following frame,
    // hence the frames after it.
    ImGui::ActivateItem(ImHashStr("Delete Folder: Objects", 0, g.OpenPopupStack.back().Window->ID));
    editor.Frame();
    editor.Frame();
    // The question is open but unanswered, so nothing may be gone yet.
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Mods/Objects/Crate.json"));
    ASSERT_FALSE(QWMessageBoxRecord().empty());
    const MessageBoxRecord question = QWMessageBoxRecord().back();
    EXPECT_EQ(question.caption, ContentBrowserPannel::kDeleteCaption);
    EXPECT_EQ(question.answers, (std::vector<std::string>{"Delete", "Cancel"}));
    for (const char* named : {"Data/Mods/Objects", "2 files", "Objects/Crate.json", "Objects/Deep/Barrel.json"})
        EXPECT_NE(question.text.find(named), std::string::npos) << named << " in " << question.text;
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Cancel"));
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Mods/Objects/Deep/Barrel.json"));
    // Cancelling keeps the files but does not bring the selection back.
    EXPECT_TRUE(browser.SelectedName().empty());
}

// A right click on an entry's label is about that entry, as one on its icon; the rename the menu
// starts takes the keyboard at once: typed keys reach the field without a click on it.
TEST(ContentBrowser, TheLabelIsPartOfTheEntryAndTheRenameFieldTakesTheKeys) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Row/a.txt", "a");
    editor.dir.Write("Data/Row/b.txt", "b");
    ContentBrowserPannel& browser = ShownBrowser(editor, "Row");
    ASSERT_EQ(browser.VisibleNames(), (std::vector<std::string>{"a.txt", "b.txt"}));

    // The grid starts below the row of "Back" and the search bar; the label lies below the icon.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiWindow& window = *ImGui::FindWindowByName("Content Browser");
    // The positions are worked out from the window and the style, so the test follows a change of
    // font or spacing. The icon is 100 high plus the frame padding above and below: a padding of 3
    // would make it 106. The label's middle is one item spacing and half a line of text below
    // that.
    const float iconTop = window.DC.CursorStartPos.y + ImGui::GetFrameHeight() + style.ItemSpacing.y;
    const float iconBottom = iconTop + 100.0f + style.FramePadding.y * 2.0f;
    const float labelMiddle = iconBottom + style.ItemSpacing.y + ImGui::GetFontSize() / 2.0f;
    struct Spot {
        const char* what;
        float y;
    };
    // Both spots lie in the first column, so both must give the menu of a.txt and not the one for
    // empty space.
    for (const Spot& spot : {Spot{"icon", (iconTop + iconBottom) / 2.0f}, Spot{"label", labelMiddle}}) {
        SCOPED_TRACE(spot.what);
        const std::vector<std::string> menu = RightClickMenu(editor, ImVec2(60.0f, spot.y));
        EXPECT_TRUE(Offers(menu, "Rename File: a.txt")) << ::testing::PrintToString(menu);
        ImGui::GetIO().MousePos = ImVec2(700.0f, 700.0f);
        editor.Frame();
        editor.Frame();
    }

    RightClickMenu(editor, ImVec2(60.0f, (iconTop + iconBottom) / 2.0f));
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    ImGui::ActivateItem(ImHashStr("Rename File: a.txt", 0, g.OpenPopupStack.back().Window->ID));
    // The frames let the menu entry run and the rename field appear; nothing clicks the field.
    editor.Frame();
    editor.Frame();
    ASSERT_TRUE(browser.Renaming());
    // Typed with the pointer away from the field.
    ImGui::GetIO().MousePos = ImVec2(500.0f, 350.0f);
    // One character a frame for three frames. The check asks for a single 'z', so it does not
    // depend on the exact frame in which the field takes the keyboard.
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::GetIO().AddInputCharacter('z');
        editor.Frame();
    }
    EXPECT_NE(browser.RenameBuffer().find('z'), std::string::npos) << browser.RenameBuffer();
    EXPECT_TRUE(ImGui::GetIO().WantTextInput);
}

TEST(ContentBrowser, BadRenamesAreRefusedWithOneConsoleLine) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/a.txt", "a");
    editor.dir.Write("Data/b.txt", "b");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    // The lines of the editor's start reach the console first.
    editor.Frame();
    // The refused names are an empty one, paths with a separator, the parent folder, a name with
    // ".." inside it, and the name of another file. The last would overwrite b.txt, which is why
    // both files are read back.
    for (const char* to : {"", "sub/a.txt", "..", "a..txt", "../a.txt", "b.txt"}) {
        editor.Host().mConsole.clear();
        qwtest::LogCapture logCapture;
        EXPECT_FALSE(browser.Rename("a.txt", to)) << to;
        EXPECT_EQ(Lines(logCapture.Take()), 1) << to;
        // No frame runs between the rename and this count, so the line must be in the console text
        // by the time Rename returns.
        EXPECT_EQ(Lines(editor.Host().mConsole), 1) << to;
        EXPECT_EQ(editor.dir.Read("Data/a.txt"), "a") << to;
        EXPECT_EQ(editor.dir.Read("Data/b.txt"), "b") << to;
    }
}

// Enter in the rename field of the browser's frame with the name left as it was renames nothing and
// says nothing.
TEST(ContentBrowser, EnterOnAnUnchangedNameIsNoRename) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/New Folder/kept.txt", "k");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    editor.Frame();
    ImGui::SetWindowPos("Content Browser", ImVec2(0.0f, 0.0f));
    ImGui::SetWindowSize("Content Browser", ImVec2(600.0f, 400.0f));
    ImGui::SetWindowFocus("Content Browser");
    // Lists the folder again, so that the entry is there to be selected.
    browser.Refresh();
    editor.Frame();
    browser.Select("New Folder");
    browser.Run(Action::Rename);
    ASSERT_TRUE(browser.Renaming());
    editor.Host().mConsole.clear();
    qwtest::LogCapture logCapture;
    // Holds Enter for one frame and then lets go, as a key press in the open rename field.
    editor.input.keys.insert(kEnter);
    editor.Frame();
    editor.input.keys.erase(kEnter);
    editor.Frame();
    const std::string out = logCapture.Take();
    EXPECT_FALSE(browser.Renaming());
    // The unchanged name is that of an existing entry, and renaming to an existing name is
    // refused, so Enter has to treat this case apart.
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    EXPECT_EQ(editor.Host().mConsole.find("refused"), std::string::npos) << editor.Host().mConsole;
    EXPECT_EQ(editor.dir.Read("Data/New Folder/kept.txt"), "k");
}

TEST(ContentBrowser, DraggingAnEntryOffersItsNameAndANul) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Drag/Forest12.qws", "{}");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Drag");
    editor.Frame();
    ImGui::SetWindowPos("Content Browser", ImVec2(0.0f, 0.0f));
    ImGui::SetWindowSize("Content Browser", ImVec2(600.0f, 400.0f));
    // In front of the windows that share ImGui's default place.
    ImGui::SetWindowFocus("Content Browser");
    editor.Frame();

    // The first icon sits below the row of "Back" and the search bar.
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiPayload* payload = nullptr;
    // The button is held from the first position on: two frames on the icon make the press, the
    // move by 20 px each way turns it into a drag, and the last position lies outside the window.
    // The loop stops at the first frame that has a payload.
    for (ImVec2 mouse : {ImVec2(60.0f, 110.0f), ImVec2(60.0f, 110.0f), ImVec2(80.0f, 130.0f), ImVec2(700.0f, 600.0f)}) {
        io.MousePos = mouse;
        io.MouseDown[0] = true;
        editor.Frame();
        payload = ImGui::GetDragDropPayload();
        if (payload != nullptr)
            break;
    }
    ASSERT_NE(payload, nullptr);
    EXPECT_TRUE(payload->IsDataType(ContentBrowserPannel::kPayloadType));
    // "Forest12.qws" has 12 characters, and the closing NUL makes 13. The comparison below covers
    // all 13 bytes, so a payload without the NUL fails.
    ASSERT_EQ(payload->DataSize, 13);
    EXPECT_EQ(std::memcmp(payload->Data, "Forest12.qws", 13), 0);
    // Ends the drag while the editor still exists.
    io.MouseDown[0] = false;
    editor.Frame();
}

TEST(FileOpener, AFailedLaunchShowsItsMessageBox) {
    struct Case {
        const char* program;
        bool fails;
    };
    // One program that succeeds, one that starts but reports failure, and one that cannot be
    // started: both kinds of failure must lead to the same message box.
    for (const Case& c : {Case{"/bin/true", false}, Case{"/bin/false", true}, Case{"/no/such/opener", true}}) {
        edtest::HeadlessEditor editor;
        FileOpener::SetProgram(c.program);
        qwtest::LogCapture logCapture;
        FileOpener::Open("Data/readme.txt");
        // The launch finishes in the background, so frames are run until nothing is pending. The
        // limit of 10 seconds turns a launch that hangs into a failed check instead of a test that
        // does not end.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (FileOpener::Pending() != 0 && std::chrono::steady_clock::now() < end) {
            editor.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Two more frames give the box time to be drawn once the result is known.
        editor.Frame();
        editor.Frame();
        logCapture.Take();
        // The program is static and would otherwise stay set for later tests.
        FileOpener::SetProgram("");
        EXPECT_EQ(FileOpener::Pending(), 0u) << c.program;
        const auto boxes = QWMessageBoxRecord();
        // Stops the test on a wrong count, because boxes[0] below needs an element.
        ASSERT_EQ(boxes.size(), c.fails ? 1u : 0u) << c.program;
        ImGuiWindow* box = ImGui::FindWindowByName("Failed to Launch");
        EXPECT_EQ(box != nullptr && box->Active, c.fails) << c.program;
        if (c.fails) {
            EXPECT_EQ(boxes[0].caption, "Failed to Launch");
            // The file was given by a relative path, but the box has to name it in full.
            EXPECT_NE(boxes[0].text.find(fs::absolute("Data/readme.txt").string()), std::string::npos);
        }
    }
}

// The temporary file of a save killed before its rename is no content: the browser does not list it.
TEST(ContentBrowser, TemporaryFilesOfKilledSavesAreNotListed) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Things/Field.qws", "old");
    // The save is killed at its first sync, which leaves the old file and a temporary one side by
    // side.
    qwtest::SaveAndDieAtSync(1, [] {
        Report report;
        SaveFile::Write("./Data/Things/Field.qws", "new", report);
    });
    // Makes sure that the temporary file is really there; without it the check on the listing
    // would prove nothing.
    ASSERT_EQ(std::distance(fs::directory_iterator(editor.dir.Path() / "Data/Things"), fs::directory_iterator()), 2);
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Things");
    EXPECT_EQ(browser.VisibleNames(), std::vector<std::string>{"Field.qws"});
}

// A link in Data/ that leads to a folder elsewhere is listed as such and never entered; nothing is
// created, renamed or deleted through it. Deleting the link removes only the link.
TEST(ContentBrowser, ALinkOutOfDataIsNotEnteredAndOnlyTheLinkIsDeleted) {
    edtest::HeadlessEditor editor;
    qwtest::TempDir elsewhere;
    elsewhere.Write("keep.txt", "keep");
    elsewhere.Write("Deep/inner.txt", "inner");
    fs::create_directory_symlink(elsewhere.Path(), editor.dir.Path() / "Data/Ext");
    fs::create_directories(editor.dir.Path() / "Data/Inside");
    // The target is made absolute because a relative one would be looked up from the folder that
    // holds the link.
    fs::create_directory_symlink(fs::absolute(editor.dir.Path() / "Data/Inside"), editor.dir.Path() / "Data/Near");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Refresh();
    // Near is a link too, but it leads to a folder inside Data, so Ext alone counts as outside.
    for (const auto& entry : browser.Entries())
        EXPECT_EQ(entry.outside, entry.name == "Ext") << entry.name;

    qwtest::LogCapture logCapture;
    browser.Enter("Ext");
    EXPECT_EQ(Lines(logCapture.Take()), 1);
    EXPECT_TRUE(browser.AtRoot());
    // The browser shows a folder that is then swapped for a link out of Data: each change tried
    // there is refused and leaves the linked folder as it was.
    fs::create_directories(editor.dir.Path() / "Data/Swap");
    browser.Enter("Swap");
    // Removes the folder while the panel still shows it; this works because Swap is empty. The
    // panel's own path does not change, so a check made on entering alone would miss the swap.
    fs::remove(editor.dir.Path() / "Data/Swap");
    fs::create_directory_symlink(elsewhere.Path(), editor.dir.Path() / "Data/Swap");
    struct Case {
        const char* what;
        std::function<bool(ContentBrowserPannel&)> run;
    };
    const Case cases[] = {
        {"create file", [](ContentBrowserPannel& b) { return b.CreateFile(); }},
        {"create folder", [](ContentBrowserPannel& b) { return b.CreateFolder(); }},
        {"delete file", [](ContentBrowserPannel& b) { return b.Delete("keep.txt"); }},
        {"delete folder", [](ContentBrowserPannel& b) { return b.Delete("Deep"); }},
        {"rename", [](ContentBrowserPannel& b) { return b.Rename("keep.txt", "moved.txt"); }},
    };
    for (const Case& c : cases) {
        // Drops what was logged before, so that the count belongs to this case.
        logCapture.Take();
        EXPECT_FALSE(c.run(browser)) << c.what;
        EXPECT_EQ(Lines(logCapture.Take()), 1) << c.what;
        EXPECT_EQ(elsewhere.Read("keep.txt"), "keep") << c.what;
        EXPECT_EQ(elsewhere.Read("Deep/inner.txt"), "inner") << c.what;
        // The linked folder starts with two entries, keep.txt and Deep; a file or folder created
        // through the link would make three.
        EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 2) << c.what;
    }
    browser.Back();

    browser.Enter("Near");
    EXPECT_EQ(browser.CurrentFolder(), fs::path("Data/Near")) << "a link inside Data is entered";
    browser.Back();

    browser.Select("Ext");
    browser.Run(Action::Delete);
    ASSERT_FALSE(QWMessageBoxRecord().empty());
    EXPECT_NE(QWMessageBoxRecord().back().text.find("link"), std::string::npos) << QWMessageBoxRecord().back().text;
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Delete"));
    // symlink_status looks at the link itself. Plain exists would follow it and so could not tell
    // a removed link from one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(editor.dir.Path() / "Data/Ext")));
    EXPECT_EQ(elsewhere.Read("keep.txt"), "keep");
    EXPECT_EQ(elsewhere.Read("Deep/inner.txt"), "inner");
}

// On the shipped content: deleting or renaming the vase's archetype asks first, naming the tile set
// and the layer that name "Vase"; Cancel keeps the file. A file nothing names is renamed at once.
TEST(ContentBrowser, RenameAndDeleteQuestionsNameTheFilesThatNameTheEntry) {
    edtest::HeadlessEditor editor;
    // Crate.json is copied along as a file that does not name the vase, so that the question can
    // be shown to leave it out.
    for (const char* file : {"Data/Objects/Vase.json", "Data/Tilesets/Props.tsj",
                             "Data/Scenes/Layers/Sandbox Field.qws", "Data/Objects/Crate.json"}) {
        fs::create_directories((editor.dir.Path() / file).parent_path());
        fs::copy_file(fs::path(qwtest::SourceDir()) / file, editor.dir.Path() / file);
    }
    editor.dir.Write("Data/Objects/Unnamed.json", "{}");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    browser.Enter("Objects");
    const std::vector<std::string> named = {"Tilesets/Props.tsj", "Scenes/Layers/Sandbox Field.qws"};

    browser.AskDelete("Vase.json");
    ASSERT_FALSE(QWMessageBoxRecord().empty());
    std::string text = QWMessageBoxRecord().back().text;
    for (const std::string& file : named)
        EXPECT_NE(text.find(file), std::string::npos) << file << " in " << text;
    EXPECT_EQ(text.find("Crate.json"), std::string::npos) << text;
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Cancel"));

    browser.AskRename("Vase.json", "Vase2.json");
    ASSERT_EQ(QWMessageBoxRecord().back().caption, ContentBrowserPannel::kRenameCaption);
    text = QWMessageBoxRecord().back().text;
    for (const std::string& file : named)
        EXPECT_NE(text.find(file), std::string::npos) << file << " in " << text;
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Objects/Vase.json")) << "nothing is renamed before the answer";
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kRenameCaption, "Cancel"));
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Objects/Vase.json"));
    // Cancel ended the first request, so the rename has to be asked for again before it can be
    // confirmed.
    browser.AskRename("Vase.json", "Vase2.json");
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kRenameCaption, "Rename"));
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Objects/Vase2.json"));

    // The number of questions so far; if it stays the same, the next rename went ahead without
    // asking.
    const size_t asked = QWMessageBoxRecord().size();
    browser.AskRename("Unnamed.json", "Other.json");
    EXPECT_EQ(QWMessageBoxRecord().size(), asked);
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Objects/Other.json"));
}

// The delete question and its refusals show a name as the log shows it (a line break, a bell or an
// escape sequence in a file name as \u00XX, so one line stays one line and nothing reaches a terminal
// as typed), and only what exists is asked about: a name that is not there, or one too long for the
// file system, gets one line and no question.
TEST(ContentBrowser, TheDeleteQuestionShowsNamesAsTheLogDoesAndAsksOnlyAboutWhatExists) {
    edtest::HeadlessEditor editor;
    editor.dir.Write("Data/Mods/Odd/line\nbreak.txt", "x");
    editor.dir.Write("Data/Mods/Odd/\x1b[31mred.txt", "x");
    ContentBrowserPannel& browser = *editor.Host().GetContentBrowser();
    // Stops one level above Odd, so the question is about the folder and has to list the odd names
    // inside it.
    browser.Enter("Mods");
    editor.Frame();

    QWMessageBoxClearRecord();
    browser.AskDelete("Odd");
    ASSERT_EQ(QWMessageBoxRecord().size(), 1u);
    const std::string text = QWMessageBoxRecord().back().text;
    EXPECT_NE(text.find("Odd/line\\u000abreak.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("Odd/\\u001b[31mred.txt"), std::string::npos) << text;
    // The escaped form alone is not enough: the raw character must not appear anywhere in the
    // text.
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    ASSERT_TRUE(editor.AnswerQuestion(ContentBrowserPannel::kDeleteCaption, "Cancel"));

    struct Case {
        std::string name;
        const char* line;
    };
    // Each name fails for a different reason: a control character in it, no such file, and 256
    // characters, one more than the 255 bytes that common Linux file systems allow for a name.
    const std::vector<Case> cases = {
        {"bell\a.txt", "cannot delete \"bell\\u0007.txt\": not a plain name"},
        {"Gone.txt", "cannot delete \"Data/Mods/Gone.txt\": it does not exist"},
        {std::string(256, 'n'), "File name too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QWMessageBoxClearRecord();
        editor.Host().mConsole.clear();
        qwtest::LogCapture logCapture;
        browser.AskDelete(c.name);
        // Runs a frame, so that a question opened or a line written late would still be seen by
        // the checks below.
        editor.Frame();
        EXPECT_TRUE(QWMessageBoxRecord().empty()) << "asked about " << QWMessageBoxRecord().back().text;
        const std::string written = logCapture.Take();
        EXPECT_EQ(Lines(written), 1) << written;
        EXPECT_NE(written.find(c.line), std::string::npos) << written;
        EXPECT_EQ(Lines(editor.Host().mConsole), 1) << editor.Host().mConsole;
    }
    // Neither the cancelled question nor the refused names may have removed anything.
    EXPECT_TRUE(fs::exists(editor.dir.Path() / "Data/Mods/Odd/line\nbreak.txt"));
}

/*
 * Steps a headless editor frame by frame and checks what the frames leave behind: layer files on
 * disk, console text, key state, and the windows ImGui drew. A test sets options, script output or
 * input between frames, then steps again, because a change shows only once a frame has run. The
 * change log is shared by the whole process, so the test that fills it clears it before and after.
 * The last test needs no editor: it submits two ImGui windows itself and drags from one to the
 * other.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "HeadlessEditor.h"
#include "ecs/ECS.h"
#include "editor/ChangeLog.h"
#include "editor/Script.h"
#include "support/HeadlessImGui.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// Codes as they go into the input's key set; the letter Z goes in beside them as its character
// code.
constexpr int kPageUp = 266;
constexpr int kF1 = 290;
constexpr int kLeftControl = 341;

bool Drawn(const char* window) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    // ImGui keeps a window in its list after the code stops submitting it, so finding it is not
    // enough; Active tells whether the latest frame drew it.
    return found != nullptr && found->Active;
}

// Counts the autosaves of a frame: each one writes the layer file, which is then removed again.
struct SaveCounter {
    // Must be absent when a frame starts, or an old file would count as a save. Two saves within
    // one frame count as one.
    fs::path layerFile;
    int saves = 0;
    void Check() {
        if (fs::exists(layerFile)) {
            ++saves;
            fs::remove(layerFile);
        }
    }
};

// Enters the entity before its component. The console test keeps the returned reference while it
// adds a second script, so it relies on the store leaving components where they are.
Script& AddScript(ECS& store, unsigned id) {
    store.EManager().Add(id, "", std::string(Script::TypeName()));
    return store.AddComponent<Script>(id);
}

} // namespace

TEST(PanelHost, AutosavesOncePerSaveTimeOfEditingAndNeverWhilePlaying) {
    edtest::HeadlessEditor editor;
    editor.AddLayer("Meadow");
    editor.options.autoSave = true;
    editor.options.saveTime = 60.0f;
    SaveCounter counter{editor.dir.Path() / "Data/Scenes/Layers/Meadow.qws"};
    const fs::path list = editor.dir.Path() / "Data/Scenes/paths.json";

    qwtest::LogCapture logCapture;
    for (int second = 0; second < 60; ++second) {
        editor.Frame(1.0);
        counter.Check();
    }
    EXPECT_EQ(counter.saves, 0);
    editor.Frame(1.0);
    counter.Check();
    EXPECT_EQ(counter.saves, 1);
    EXPECT_TRUE(fs::exists(list));

    // Playing: the timer stands still and nothing is written.
    Time::Unfreeze();
    for (int second = 0; second < 300; ++second) {
        editor.Frame(1.0);
        counter.Check();
    }
    EXPECT_EQ(counter.saves, 1);

    Time::Freeze();
    // Two intervals of 60 seconds take the count from 1 to 3; had the 300 seconds of play been
    // added up, there would be more.
    for (int second = 0; second < 120; ++second) {
        editor.Frame(1.0);
        counter.Check();
    }
    EXPECT_EQ(counter.saves, 3);

    // Switched off: nothing more.
    editor.options.autoSave = false;
    for (int second = 0; second < 120; ++second) {
        editor.Frame(1.0);
        counter.Check();
    }
    logCapture.Take();
    EXPECT_EQ(counter.saves, 3);
}

TEST(PanelHost, AutosaveIntervalWithoutAPositiveTimeIsOneSecond) {
    // NaN fails both "less than" and "greater than", so a plain test for zero or less would let it
    // through.
    for (float saveTime : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        edtest::HeadlessEditor editor;
        editor.AddLayer("Meadow");
        editor.options.autoSave = true;
        editor.options.saveTime = saveTime;
        SaveCounter counter{editor.dir.Path() / "Data/Scenes/Layers/Meadow.qws"};
        qwtest::LogCapture logCapture;
        // Ten seconds in frames of a quarter second.
        for (int frame = 0; frame < 41; ++frame) {
            // After the first frame come 40 steps of 0.25 seconds, which is 10 seconds and so 10
            // saves at one per second.
            editor.Frame(0.25);
            counter.Check();
        }
        logCapture.Take();
        EXPECT_EQ(counter.saves, 10) << "saveTime " << saveTime;
    }
}

TEST(PanelHost, ConsoleTakesEachFinishedBuildReportOnceAndShowsItVerbatim) {
    edtest::HeadlessEditor editor;
    ECS& store = *editor.AddLayer("Meadow")->GetECS();
    Script& done = AddScript(store, 1);
    Script& building = AddScript(store, 2);
    // The lines the editor's start wrote reach the console first.
    editor.Frame();
    editor.Host().mConsole.clear();
    // Wider than the window's menu bar, so that the lines set the content's width.
    const std::string percents60(60, '%');
    const std::string report = percents60 + "\n";
    done.mOutput = report;
    building.mBuilding = true;
    building.mOutput = "still building\n";

    editor.Frame();
    EXPECT_EQ(editor.Host().mConsole, report);
    EXPECT_TRUE(done.mOutput.empty());
    EXPECT_EQ(building.mOutput, "still building\n");

    // The frame before emptied mOutput, so this one finds nothing to append a second time.
    editor.Frame();
    EXPECT_EQ(editor.Host().mConsole, report);

    building.mBuilding = false;
    editor.Frame();
    EXPECT_EQ(editor.Host().mConsole, report + "still building\n");
    EXPECT_TRUE(building.mOutput.empty());

    // The text is laid out as it is: sixty per cent signs, not thirty.
    ImGui::SetWindowSize("Console", ImVec2(800.0f, 300.0f));
    // Two frames, because ImGui works out ContentSize when a window begins, from what the frame
    // before laid out.
    editor.Frame();
    editor.Frame();
    ImGuiWindow* console = ImGui::FindWindowByName("Console");
    ASSERT_NE(console, nullptr);
    // Used as a format string, the text would lose one sign of each pair and come out half as
    // wide.
    const float percents = ImGui::CalcTextSize(percents60.c_str()).x;
    EXPECT_NEAR(console->ContentSize.x, percents, 1.0f);
}

TEST(PanelHost, MessageBoxesShowOneAtATime) {
    edtest::HeadlessEditor editor;
    QWMessageBox("Compile Failed", "Fixture Failed to Compile or Link.");
    QWMessageBox("File Type", "Not a layer file");
    editor.Frame();
    editor.Frame();
    EXPECT_TRUE(Drawn("Compile Failed"));
    EXPECT_FALSE(Drawn("File Type"));
}

TEST(PanelHost, PageUpSwitchesToParticleModeWhereUndoAndWindowsRest) {
    edtest::HeadlessEditor editor;
    ChangeLog::ClearForTests();
    int value = 1;
    // The first function redoes and the second undoes, so value drops from 1 to 0 only if an undo
    // gets through.
    ChangeLog::AddChange([&] { value = 1; }, [&] { value = 0; }, "Set value");
    auto& keys = editor.input.keys;
    // Lets go in a second frame, so that the next press of the same key counts as a new one.
    auto press = [&](std::set<int> down) {
        editor.Frame(1.0 / 60.0, [&] { keys = down; });
        editor.Frame(1.0 / 60.0, [&] { keys.clear(); });
    };

    // Hidden first, so that F1 shows it.
    ChangeLog::Visible() = false;
    editor.Frame();
    EXPECT_TRUE(Drawn("Console"));
    press({kPageUp});
    EXPECT_TRUE(editor.Host().mParticleMode);
    EXPECT_FALSE(Drawn("Console"));
    EXPECT_FALSE(Drawn("Content Browser"));
    press({kLeftControl, 'Z'});
    EXPECT_EQ(value, 1);
    press({kF1});
    EXPECT_FALSE(ChangeLog::Visible());

    press({kPageUp});
    EXPECT_FALSE(editor.Host().mParticleMode);
    EXPECT_TRUE(Drawn("Console"));
    press({kLeftControl, 'Z'});
    EXPECT_EQ(value, 0);
    press({kF1});
    EXPECT_TRUE(ChangeLog::Visible());
    EXPECT_TRUE(Drawn("Change Log"));
    // The logged functions refer to the local value, so they must be gone before this test
    // returns.
    ChangeLog::ClearForTests();
}

TEST(PanelHost, PreferencesWindowShowsWhileAskedFor) {
    edtest::HeadlessEditor editor;
    editor.Frame();
    EXPECT_FALSE(Drawn("Options"));
    editor.Host().mShowOptions = true;
    editor.Frame();
    EXPECT_TRUE(Drawn("Options"));
}

TEST(WindowDropTarget, DeliversAContentBrowserDragDroppedOnTheWindow) {
    qwtest::HeadlessImGui imgui;
    ImGuiIO& io = ImGui::GetIO();

    std::string delivered;
    int previews = 0;
    // Source is submitted before Target, so a drag begun in this frame is already known when
    // Target asks for it.
    auto frame = [&](ImVec2 mouse, bool down) {
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(200.0f, 200.0f));
        ImGui::Begin("Source");
        ImGui::Button("entry", ImVec2(150.0f, 150.0f));
        if (ImGui::BeginDragDropSource()) {
            // Ten characters and the closing null make 11 bytes, which lets the target read the
            // data as a C string.
            ImGui::SetDragDropPayload("Content_Browser_Item", "Forest.qws", 11);
            ImGui::EndDragDropSource();
        }
        if (WindowDropTarget() != nullptr)
            delivered = "source";
        ImGui::End();
        ImGui::SetNextWindowPos(ImVec2(300.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 300.0f));
        ImGui::Begin("Target");
        if (const ImGuiPayload* payload = WindowDropTarget())
            delivered = static_cast<const char*>(payload->Data);
        // ImGui has a payload only while a drag is under way. The count proves that the first drag
        // really began, without which an empty result would mean nothing.
        if (ImGui::GetDragDropPayload() != nullptr)
            ++previews;
        ImGui::End();
        ImGui::Render();
    };

    // Released over no window: nothing.
    frame(ImVec2(80.0f, 80.0f), false);
    frame(ImVec2(80.0f, 80.0f), true);
    frame(ImVec2(100.0f, 100.0f), true);
    frame(ImVec2(700.0f, 500.0f), true);
    frame(ImVec2(700.0f, 500.0f), false);
    EXPECT_EQ(delivered, "");
    EXPECT_GT(previews, 0);

    // Over the target: shown while dragged, delivered on release.
    frame(ImVec2(80.0f, 80.0f), false);
    frame(ImVec2(80.0f, 80.0f), true);
    frame(ImVec2(100.0f, 100.0f), true);
    frame(ImVec2(450.0f, 150.0f), true);
    EXPECT_EQ(delivered, "");
    frame(ImVec2(450.0f, 150.0f), false);
    EXPECT_EQ(delivered, "Forest.qws");
}

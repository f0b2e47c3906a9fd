/*
 * Exercises the undo history through its static interface: order of undo and redo, the ten-entry
 * limit, changes recorded in the middle of the history, and the window that lists it. The history
 * is shared by every test, so the fixture clears it before and after each one. Recorded actions
 * append to a vector in the fixture, which shows what ran and in which order. Window tests draw in
 * a headless ImGui context and search the text it logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "editor/ChangeLog.h"
#include "support/HeadlessImGui.h"
#include "support/TempDir.h"

namespace {

class ChangeLogTest : public ::testing::Test {
protected:
    void SetUp() override { ChangeLog::ClearForTests(); }
    // The recorded lambdas hold a pointer to the fixture, so they have to be dropped before it is
    // destroyed.
    void TearDown() override { ChangeLog::ClearForTests(); }

    // Records change `name`: its redo and undo actions append "<name>.redo" / "<name>.undo" to `ran`.
    void Record(const std::string& name) {
        ChangeLog::AddChange([this, name] { ran.push_back(name + ".redo"); },
                             [this, name] { ran.push_back(name + ".undo"); }, name);
    }

    std::vector<std::string> ran;
};

TEST_F(ChangeLogTest, UndoAndRedoRunTheActionsNewestFirst) {
    Record("A");
    Record("B");
    EXPECT_TRUE(ran.empty()) << "recording runs no action";
    ChangeLog::Undo();
    ChangeLog::Undo();
    ChangeLog::Undo(); // empty: ignored
    ChangeLog::Redo();
    ChangeLog::Redo();
    ChangeLog::Redo(); // nothing undone: ignored
    // Undo takes the newest entry, B, first; redo takes the one undone last, A, first. After both
    // redos the two entries are back on the undo stack.
    EXPECT_EQ(ran, (std::vector<std::string>{"B.undo", "A.undo", "A.redo", "B.redo"}));
    EXPECT_EQ(ChangeLog::UndoStack().size(), 2u);
    EXPECT_TRUE(ChangeLog::RedoStack().empty());
}

TEST_F(ChangeLogTest, ElevenChangesKeepTheNewestTen) {
    for (int i = 1; i <= 11; ++i)
        Record("c" + std::to_string(i));
    ASSERT_EQ(ChangeLog::UndoStack().size(), 10u);
    // The front is the oldest entry. The eleventh record pushes c1 out, leaving c2 to c11.
    EXPECT_EQ(ChangeLog::UndoStack().front().label, "c2");
    for (int i = 0; i < 11; ++i)
        ChangeLog::Undo();
    ASSERT_EQ(ran.size(), 10u) << "the eleventh undo finds nothing";
    EXPECT_EQ(ran.front(), "c11.undo");
    EXPECT_EQ(ran.back(), "c2.undo");
}

TEST_F(ChangeLogTest, ANewChangeAfterUndosDropsTheUndoneChanges) {
    for (int i = 1; i <= 10; ++i)
        Record("c" + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        ChangeLog::Undo();
    // Three undos leave c1 to c7 on the undo stack and c8 to c10 on the redo stack; this record
    // empties the latter and makes 7 + 1 = 8 entries.
    Record("new");
    EXPECT_TRUE(ChangeLog::RedoStack().empty());
    ASSERT_EQ(ChangeLog::UndoStack().size(), 8u);
    EXPECT_EQ(ChangeLog::UndoStack().front().label, "c1");
    EXPECT_EQ(ChangeLog::UndoStack().back().label, "new");

    // Forgets the three undos above, so the checks below see only what runs from here on.
    ran.clear();
    ChangeLog::Redo(); // the undone c8..c10 would land on top of "new": gone
    EXPECT_TRUE(ran.empty());
    ChangeLog::Undo();
    ChangeLog::Undo();
    EXPECT_EQ(ran, (std::vector<std::string>{"new.undo", "c7.undo"}));
}

TEST_F(ChangeLogTest, AnActionThatRecordsDuringUndoKeepsTheHistoryWhole) {
    // The undo action calls AddChange while Undo is still running. A new change normally empties
    // the redo stack, yet "outer" must still end up there, with "inner" on the undo stack.
    ChangeLog::AddChange([] {}, [this] { Record("inner"); }, "outer");
    ChangeLog::Undo();
    ASSERT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_EQ(ChangeLog::UndoStack().back().label, "inner");
    ASSERT_EQ(ChangeLog::RedoStack().size(), 1u);
    EXPECT_EQ(ChangeLog::RedoStack().back().label, "outer");
}

// Draws the window in a headless ImGui frame and returns what ImGui's text log captured of it.
std::string DrawnText() {
    qwtest::HeadlessImGui imgui;
    // A new window skips its items on its first frame while it measures itself.
    ImGui::NewFrame();
    ChangeLog::Draw();
    ImGui::EndFrame();
    // The log ends with the window; a file keeps what it captured.
    qwtest::TempDir dir;
    const std::string log = (dir.Path() / "log.txt").string();
    ImGui::NewFrame();
    // The log must start inside a frame, before the window is drawn; -1 keeps ImGui's default
    // depth for opening tree nodes.
    ImGui::LogToFile(-1, log.c_str());
    ChangeLog::Draw();
    // Closes the file if the log is still open, so the read below gets the whole text.
    ImGui::LogFinish();
    ImGui::EndFrame();
    return dir.Read("log.txt");
}

TEST_F(ChangeLogTest, WindowListsUndoableLabelsOldestFirst) {
    Record("Move");
    Record("Move");
    Record("Add Component: Sprite");
    Record("Redone later");
    ChangeLog::Undo();
    const std::string text = DrawnText();
    const size_t first = text.find("Move");
    ASSERT_NE(first, std::string::npos) << text;
    // Starting one character past the first match keeps the same row from being counted twice.
    const size_t second = text.find("Move", first + 1);
    ASSERT_NE(second, std::string::npos) << "two rows with the same label:\n" << text;
    EXPECT_LT(second, text.find("Add Component: Sprite")) << text;
    EXPECT_EQ(text.find("Redone later"), std::string::npos) << "the redo stack is not listed:\n" << text;
}

TEST_F(ChangeLogTest, DrawWithoutImGuiDoesNothing) {
    // DrawnText holds its context in a local, so none should be left over from an earlier test.
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    Record("A");
    ChangeLog::Draw();
    EXPECT_EQ(ChangeLog::UndoStack().size(), 1u);
}

} // namespace

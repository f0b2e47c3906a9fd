#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "editor/ChangeLog.h"
#include "support/ShippedContent.h"

using edtest::ShippedEditorTest;

namespace {

// Level One opened in the editor, its layers listed in the "Layers" window.
class ShippedLayerHistoryTest : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        Open("Level One");
        shipped = LayerNames();
        ASSERT_GT(shipped.size(), 6u);
    }

    int RowOf(const std::string& name) const {
        return static_cast<int>(std::find(shipped.begin(), shipped.end(), name) - shipped.begin());
    }
    // "Save Scene", then whether the package file is as shipped.
    void ExpectSavedAsShipped() {
        Press("Scene Hierarchy", {}, "Save Scene");
        EXPECT_EQ(FileText(PackageFile("Level One")), qwtest::ShippedText(PackageFile("Level One")));
    }

    std::vector<std::string> shipped;
};

} // namespace

// "Menu Backdrop", sixth of the package, deleted and put back with Ctrl+Z, is sixth again, in the list
// and in the package file that "Save Scene" writes.
TEST_F(ShippedLayerHistoryTest, UndoingALayerDeletePutsItBackWhereItWas) {
    const int row = RowOf("Menu Backdrop");
    ASSERT_EQ(row, 5);
    Click(Row("Layers", row));
    ContextMenu(Row("Layers", row), "Delete Layer");
    ASSERT_EQ(NewestLabel(), "Scene Delete: Menu Backdrop");
    const std::vector<std::string> left = LayerNames();
    EXPECT_EQ(std::count(left.begin(), left.end(), "Menu Backdrop"), 0);

    CtrlAnd('Z');
    EXPECT_EQ(LayerNames(), shipped);
    CtrlAnd('Y');
    CtrlAnd('Z');
    EXPECT_EQ(LayerNames(), shipped);
    ExpectSavedAsShipped();
}

// The "Active: " check box is one entry of the history: Ctrl+Z takes the tick back, Ctrl+Y gives it
// again, and the package saves as it was.
TEST_F(ShippedLayerHistoryTest, TheActiveCheckBoxIsOneEntryOfTheHistory) {
    const int row = RowOf("Pause Menu");
    Scene* pause = editor.scenes.GetSceneList()[static_cast<size_t>(row)];
    ASSERT_FALSE(pause->mActive);
    Click(Row("Layers", row));
    const size_t entries = ChangeLog::UndoStack().size();

    Press("Layers", {}, "Active: ");
    EXPECT_TRUE(pause->mActive);
    EXPECT_EQ(ChangeLog::UndoStack().size(), entries + 1);
    EXPECT_EQ(NewestLabel(), "Layer Activated: Pause Menu");
    Frame();
    EXPECT_EQ(ChangeLog::UndoStack().size(), entries + 1) << "one entry, not one a frame";

    CtrlAnd('Z');
    EXPECT_FALSE(pause->mActive);
    EXPECT_EQ(ChangeLog::UndoStack().size(), entries);
    CtrlAnd('Y');
    EXPECT_TRUE(pause->mActive);
    CtrlAnd('Z');
    EXPECT_FALSE(pause->mActive);
    ExpectSavedAsShipped();
}

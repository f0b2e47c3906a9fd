/*
 * Drives the "Layers" and "Scene Hierarchy" windows with scripted clicks, typing and drops, and
 * checks the scene manager's lists, the selection, the change log and the files on disk. Each test
 * starts with Packages, which writes the package list and files into the temporary folder and
 * loads the first package; the others are written without layers. A layer in the manager's list
 * belongs to the manager, and one taken out by a delete or an undo belongs to its change log
 * entry, so the order of undo, redo, clear and package switch decides who deletes it. LoadScene
 * changes the package at once, while a switch takes frames, and its result is checked after
 * FinishSwitch.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "HierarchyFixture.h"
#include "platform/MessageBox.h"
#include "editor/ChangeLog.h"
#include "scene/ScenePackage.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using edtest::HasEntity;
using edtest::HierarchyTest;

namespace {

// Key code put into the scripted input's key set and erased one frame later, which makes a press
// and a release.
constexpr int kEnter = 257;

TEST_F(HierarchyTest, ALayerFileDroppedOnLayersIsAddedAsItsNameLayerUndoneAndRedoneAtTheEnd) {
    editor.dir.Write("Data/Scenes/Layers/Castle.qws",
                     R"({"list": [{"name": "Gate", "components": [{"type": "Transform"}]}]})");
    Packages({"Kingdom"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}});

    // The dropped path names a folder Maps, yet the entity Gate comes from the file written under
    // Data/Scenes/Layers: the file name decides what is loaded, and the layer is called by its
    // stem plus " Layer".
    Drop("Maps/Castle.qws", InLayers());
    ASSERT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave", "Castle Layer"}));
    Scene* castle = editor.scenes.GetSceneList()[2];
    EXPECT_TRUE(HasEntity(castle, "Gate"));
    EXPECT_EQ(NewestLabel(), "Add Scene: Castle Layer");
    EXPECT_TRUE(QWMessageBoxRecord().empty());

    ChangeLog::Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave"}));
    // Another layer joins meanwhile: the redone layer goes to the end, after it.
    editor.AddLayer("Swamp");
    ChangeLog::Redo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave", "Swamp", "Castle Layer"}));
    // Compares pointers: redo puts back the very object that undo took out and does not load the
    // file a second time, so edits held by the layer would survive.
    EXPECT_EQ(editor.scenes.GetSceneList()[3], castle);

    // Taken out again and the history dropped: the layer is deleted with its entry (ASan: no leak).
    ChangeLog::Undo();
    ChangeLog::ClearForTests();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave", "Swamp"}));
}

TEST_F(HierarchyTest, DropsAreTakenByFileTypeOnEachWindow) {
    struct Case {
        const char* file;
        bool onLayers;
        const char* box; // the message box text, or null for none
        const char* addedPackage;
    };
    const Case cases[] = {
        {"Level1.scene", true, "The file type you submitted was not a .qws\nPlease try again", nullptr},
        {"Level1.scene", false, nullptr, "Level1"},
        {"Castle.qws", false, "The file type you submitted was not a .scene\nPlease try again", nullptr},
        {"Notes.txt", true, "The file type you submitted was not a .qws\nPlease try again", nullptr},
    };
    Packages({"Kingdom"}, {{"Meadow", "Tree"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.onLayers ? " on Layers" : " on Scene Hierarchy"));
        // The record gathers boxes until it is cleared; without this the count below would include
        // those of earlier rows.
        QWMessageBoxClearRecord();
        // Taken anew for each row, because an accepted package stays listed. After the second row
        // the list is Kingdom, Level1, and the two refused rows after it must leave exactly that.
        const std::vector<std::string> packages = editor.scenes.ScenePackages();
        Drop(c.file, c.onLayers ? InLayers() : InHierarchy());
        const auto boxes = QWMessageBoxRecord();
        ASSERT_EQ(boxes.size(), c.box != nullptr ? 1u : 0u);
        if (c.box != nullptr) {
            EXPECT_EQ(boxes[0].caption, "File Type");
            EXPECT_EQ(boxes[0].text, c.box);
        }
        std::vector<std::string> expected = packages;
        if (c.addedPackage != nullptr)
            expected.push_back(c.addedPackage);
        EXPECT_EQ(editor.scenes.ScenePackages(), expected);
        // Holds for the accepted row as well: dropping a package file lists the package but does
        // not load it, so the layers are still those of Kingdom.
        EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow"}));
        DismissMessageBox("File Type");
    }
}

TEST_F(HierarchyTest, ClickingALayerSelectsItAndRecordsTheChangeUndoneAfterASwitchItDoesNothing) {
    Packages({"Kingdom", "Islands"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}});
    // Any id but 0 would do: it makes the reset to 0 by the click on a layer visible.
    editor.Host().mSelectedEntity = 7;
    Click(Row("Layers", 1));
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Cave");
    EXPECT_EQ(editor.Host().mSelectedLayer, editor.scenes.GetSceneList()[1]);
    EXPECT_EQ(editor.Host().mSelectedEntity, 0u);
    EXPECT_EQ(NewestLabel(), "Layer Change: Cave");
    Click(Row("Layers", 0));
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Meadow");
    // An entry carries the selection before the click as well as the one after it, so undoing the
    // click on Meadow goes back to Cave and not to an empty selection.
    ChangeLog::Undo();
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Cave");
    ChangeLog::Redo();
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Meadow");

    // Another package is loaded: the recorded entries name layers of "Kingdom" and do nothing.
    editor.scenes.LoadScene("Islands");
    // Islands gets a layer with the same name as the one the entry would select. An undo that
    // looked the layer up by name alone would find it, so the empty selection below shows that the
    // package is compared too.
    editor.AddLayer("Cave");
    editor.Host().mSelectedLayerName.clear();
    qwtest::LogCapture logCapture;
    // No frame has run since LoadScene and the history still has its entries, so this undo reaches
    // one and logs why it is skipped. LeavingThePackageEmptiesTheChangeLog covers the case where
    // the history is gone.
    ChangeLog::Undo();
    const std::string out = logCapture.Take();
    EXPECT_TRUE(editor.Host().mSelectedLayerName.empty());
    EXPECT_NE(out.find("\"Kingdom\", which is not loaded"), std::string::npos) << out;
}

TEST_F(HierarchyTest, DeleteLayerTakesItOutUndoPutsItBackAndADroppedEntryDeletesIt) {
    Packages({"Kingdom", "Islands"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}, {"Lake", "Fish"}});
    // Kept to tell the original layer from a copy: after the undo the same pointer must be back at
    // index 1, between Meadow and Lake, with its entity still inside.
    Scene* cave = editor.scenes.GetSceneList()[1];
    Click(Row("Layers", 1));
    ContextMenu(Row("Layers", 1), "Delete Layer");
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Lake"}));
    EXPECT_EQ(NewestLabel(), "Scene Delete: Cave");
    EXPECT_TRUE(editor.Host().mSelectedLayerName.empty());
    EXPECT_EQ(editor.Host().mSelectedLayer, nullptr);

    ChangeLog::Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave", "Lake"}));
    EXPECT_EQ(editor.scenes.GetSceneList()[1], cave);
    EXPECT_TRUE(HasEntity(cave, "Bat"));
    ChangeLog::Redo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Lake"}));

    // While the layer is out, the package is switched: the manager deletes its own layers, the
    // entry keeps the taken one and does nothing; dropping the history deletes it (ASan: no leak,
    // no double delete).
    editor.scenes.LoadScene("Islands");
    qwtest::LogCapture logCapture;
    ChangeLog::Undo();
    EXPECT_NE(logCapture.Take().find("not loaded"), std::string::npos);
    // Islands was written with an empty list, so one layer here would mean that the undo had put
    // Cave into the wrong package.
    EXPECT_TRUE(editor.scenes.GetSceneList().empty());
    ChangeLog::ClearForTests();
}

TEST_F(HierarchyTest, NewLayerIsUndoneWithoutLeavingItBehind) {
    Packages({"Kingdom"}, {{"Meadow", "Tree"}});
    Press("Layers", {}, "New Layer");
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "New Scene"}));
    EXPECT_EQ(NewestLabel(), "New Scene");
    Scene* added = editor.scenes.GetSceneList()[1];
    ChangeLog::Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow"}));
    ChangeLog::Redo();
    EXPECT_EQ(editor.scenes.GetSceneList().back(), added);
    // Undone once more before the clear, so that the layer is out of the manager's list and
    // dropping the entry is what deletes it.
    ChangeLog::Undo();
    ChangeLog::ClearForTests();
}

TEST_F(HierarchyTest, LayerRenameOnEnterWithRefusalsAndUndo) {
    // A layer file adds the four characters of ".qws": 252 + 4 = 256, one more than the 255
    // allowed. A name of 251 would just fit.
    static const std::string kTooLong(252, 'n');
    Packages({"Kingdom"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}});
    Click(Row("Layers", 0));
    // Counted after the click, which records a "Layer Change" entry of its own; from here on a
    // refused rename must add nothing.
    const size_t entries = ChangeLog::UndoStack().size();
    struct Case {
        const char* text;
        const char* line; // the refusal's words, or null when nothing is said
    };
    const Case refused[] = {
        {"Meadow", nullptr}, // its own name: nothing happens
        {"", nullptr},       // an empty buffer never renames
        {"a/b", "only a plain file name"},
        {"..", "only a plain file name"},
        {"Cave", "already loaded"},
        // With its extension the name passes the longest file name the file system takes.
        {kTooLong.c_str(), "more than the 255 a file name may have"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        qwtest::LogCapture logCapture;
        Type("Layers", "##scenenamebox", c.text, true);
        const std::string out = logCapture.Take();
        EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave"}));
        EXPECT_EQ(ChangeLog::UndoStack().size(), entries);
        if (c.line != nullptr) {
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
    }

    // Typed without Enter: nothing yet.
    Type("Layers", "##scenenamebox", "Field", false);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave"}));
    // The text typed above is still in the input; the key alone, held for one frame, commits it.
    editor.input.keys.insert(kEnter);
    Frame();
    editor.input.keys.erase(kEnter);
    Frame();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Field", "Cave"}));
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Field");
    EXPECT_EQ(NewestLabel(), "Rename Layer: Field");
    ChangeLog::Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Meadow", "Cave"}));
    // The selection is kept by name, so undoing a rename has to rename the selection too, or it
    // would point at a layer called Field that no longer exists.
    EXPECT_EQ(editor.Host().mSelectedLayerName, "Meadow");
    ChangeLog::Redo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Field", "Cave"}));
}

TEST_F(HierarchyTest, ActiveCheckboxSwitchesTheSelectedLayer) {
    Packages({"Kingdom"}, {{"Meadow", "Tree"}, {"Cave", "Bat"}});
    Click(Row("Layers", 1));
    ASSERT_TRUE(editor.scenes.GetSceneList()[1]->mActive);
    // Press hashes the label into the widget's ID, so the text must match to the last character,
    // including the space after the colon.
    Press("Layers", {}, "Active: ");
    EXPECT_FALSE(editor.scenes.GetSceneList()[1]->mActive);
    EXPECT_TRUE(editor.scenes.GetSceneList()[0]->mActive);
}

TEST_F(HierarchyTest, PackageRenameCommitsOnEnterAndRefusesWhatWouldLoseAFile) {
    Packages({"Alpha", "Beta"}, {{"Meadow", "Tree"}});
    // Delta is a file that paths.json does not name. It is refused by the look at the disk, while
    // Beta is refused by the list, hence the two different messages below.
    editor.dir.Write("Data/Scenes/ScenePkg/Delta.scene", R"({"list": ["kept"]})");
    // A link that names nothing yet, outside Data, takes its name too.
    qwtest::TempDir elsewhere;
    fs::create_symlink(elsewhere.Path() / "Epsilon.scene", editor.dir.Path() / "Data/Scenes/ScenePkg/Epsilon.scene");
    // The texts of both listed packages are kept to show after each refusal that neither the
    // source nor the target file was touched.
    const std::string beta = editor.dir.Read("Data/Scenes/ScenePkg/Beta.scene");
    const std::string alpha = editor.dir.Read("Data/Scenes/ScenePkg/Alpha.scene");
    ASSERT_EQ(editor.Host().mSelectedPackageName, "Alpha");

    struct Case {
        const char* text;
        const char* line;
    };
    const Case refused[] = {
        {"", "only a plain file name"},   {"a/b", "only a plain file name"}, {"a\\b", "only a plain file name"},
        {"..", "only a plain file name"}, {"Beta", "already listed"},        {"Delta", "already exists"},
        {"Epsilon", "already exists"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        qwtest::LogCapture logCapture;
        Type("Scene Hierarchy", "##renamebox", c.text, true);
        const std::string out = logCapture.Take();
        // Unlike the layer's name box, which ignores an empty text silently, this one answers
        // every text in the table with a refusal line.
        EXPECT_NE(out.find("Package not renamed"), std::string::npos) << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Alpha", "Beta"}));
        EXPECT_EQ(editor.scenes.GetCurrent(), "Alpha");
        EXPECT_EQ(editor.dir.Read("Data/Scenes/ScenePkg/Beta.scene"), beta);
        EXPECT_EQ(editor.dir.Read("Data/Scenes/ScenePkg/Delta.scene"), R"({"list": ["kept"]})");
        EXPECT_EQ(editor.dir.Read("Data/Scenes/ScenePkg/Alpha.scene"), alpha);
        // A copy to Epsilon.scene that followed the link would create the link's target in this
        // folder. An existence test that follows links reports such a link as missing, so the name
        // itself has to be looked at.
        EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    }

    // Typing alone renames nothing, on disk or in the manager.
    Type("Scene Hierarchy", "##renamebox", "Gamma", false);
    EXPECT_EQ(editor.scenes.GetCurrent(), "Alpha");
    EXPECT_TRUE(fs::exists(ScenePackage::PackagePath("Alpha")));
    EXPECT_FALSE(fs::exists(ScenePackage::PackagePath("Gamma")));
    editor.input.keys.insert(kEnter);
    Frame();
    editor.input.keys.erase(kEnter);
    Frame();
    // The new name takes the old one's place: Gamma stands first, where Alpha was, and Beta keeps
    // its position.
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Gamma", "Beta"}));
    EXPECT_EQ(editor.scenes.GetCurrent(), "Gamma");
    EXPECT_EQ(editor.Host().mSelectedPackageName, "Gamma");
    EXPECT_FALSE(fs::exists(ScenePackage::PackagePath("Alpha")));
    ASSERT_TRUE(fs::exists(ScenePackage::PackagePath("Gamma")));
    EXPECT_NE(editor.dir.Read("Data/Scenes/ScenePkg/Gamma.scene").find("Meadow"), std::string::npos);
    // The rename writes paths.json itself; no save was pressed. The list, the file name and the
    // manager must agree, or the next start would look for Alpha.
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Gamma", "Beta"}));
}

TEST_F(HierarchyTest, PackageRenameWithoutItsFileSaysSoAndChangesNothing) {
    Packages({"Alpha", "Beta"}, {{"Meadow", "Tree"}});
    // With the source gone the copy to the new name fails, and the rename must stop there: the
    // list, the current package and the disk all stay without Gamma.
    fs::remove(ScenePackage::PackagePath("Alpha"));
    qwtest::LogCapture logCapture;
    Type("Scene Hierarchy", "##renamebox", "Gamma", true);
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("cannot copy"), std::string::npos) << out;
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(editor.scenes.GetCurrent(), "Alpha");
    EXPECT_FALSE(fs::exists(ScenePackage::PackagePath("Gamma")));
}

TEST_F(HierarchyTest, MovesAreRecordedEvenWhenNothingMoves) {
    Packages({"Alpha", "Beta", "Gamma"}, {{"Meadow", "Tree"}});
    // The selected package is the first: "^" moves nothing and is still recorded.
    Press("Scene Hierarchy", {0}, "^");
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(NewestLabel(), "scene Move Up: Alpha");
    Press("Scene Hierarchy", {0}, "v");
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(NewestLabel(), "Scene Move Down: Alpha");
    // Takes back only the "v", the newest entry; the "^" that moved nothing still lies below it in
    // the history.
    ChangeLog::Undo();
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
}

TEST_F(HierarchyTest, ClickingAPackageWhilePlayingStopsPlayFirstThenSwitches) {
    Packages({"Alpha", "Beta"}, {{"Meadow", "Tree"}});
    // Saved, so that leaving the package has nothing to ask about.
    Press("Scene Hierarchy", {}, "Save Scene");
    // Set by hand so that the selection is not empty before the switch, which makes its clearing
    // below meaningful.
    editor.Host().mSelectedLayerName = "Meadow";
    View().Play();
    ASSERT_FALSE(Time::IsFrozen());
    Frame();
    Click(Row("Scene Hierarchy", 1));
    EXPECT_TRUE(Time::IsFrozen());
    // The edited package comes back first (what it holds unsaved would be asked about), then the
    // switch starts.
    FinishSwitch();
    // The first FinishSwitch ends the return from play; this frame lets the editor start the
    // switch to Beta, which the second FinishSwitch then runs to its end.
    Frame();
    EXPECT_EQ(editor.scenes.SwitchTarget(), "Beta");
    EXPECT_EQ(editor.Host().mSelectedPackageName, "Beta");
    EXPECT_TRUE(editor.Host().mSelectedLayerName.empty());
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
    FinishSwitch();
    EXPECT_EQ(editor.scenes.GetCurrent(), "Beta");
}

TEST_F(HierarchyTest, DeleteSceneSwitchesToNoPackageWithoutAnErrorAndKeepsTheFile) {
    Packages({"Alpha", "Beta"}, {{"Meadow", "Tree"}});
    // Saved, so that leaving the package has nothing to ask about.
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string loadScreen = editor.dir.Read("Data/Scenes/ScenePkg/Load Screen.scene");
    // Spans the delete, the switch to no package and the save after it, so the empty output at the
    // end covers all three steps.
    qwtest::LogCapture logCapture;
    ContextMenu(Row("Scene Hierarchy", 0), "Delete Scene");
    EXPECT_EQ(editor.scenes.ScenePackages(), (std::vector<std::string>{"Beta"}));
    FinishSwitch();
    EXPECT_TRUE(editor.scenes.GetSceneList().empty());
    EXPECT_EQ(editor.scenes.GetCurrent(), "");
    EXPECT_TRUE(editor.Host().mSelectedPackageName.empty());
    // Saving with no package writes the list alone; the load screen package is not overwritten.
    Press("Scene Hierarchy", {}, "Save Scene");
    const std::string out = logCapture.Take();
    EXPECT_EQ(out, "");
    // Deleting takes the package off the list only; its file stays on disk, and the saved list no
    // longer names it.
    EXPECT_TRUE(fs::exists(ScenePackage::PackagePath("Alpha")));
    EXPECT_EQ(editor.dir.Read("Data/Scenes/ScenePkg/Load Screen.scene"), loadScreen);
    EXPECT_EQ(ScenePackage::ReadPackageList(), (std::vector<std::string>{"Beta"}));
}

// The history belongs to the package it was made in: once a switch made while editing has left it,
// nothing of it is listed or undone.
TEST_F(HierarchyTest, LeavingThePackageEmptiesTheChangeLog) {
    Packages({"Kingdom", "Other"}, {{"Meadow", "Tree"}});
    // Kingdom is entered again through SwitchScene, the same way it is left below, before the
    // edits are made.
    editor.scenes.SwitchScene("Kingdom", false, -1.0f);
    FinishSwitch();
    Click(Row("Layers", 0));
    Type("Layers", "##scenenamebox", "Field", true);
    ASSERT_EQ(NewestLabel(), "Rename Layer: Field");
    ChangeLog::Undo();
    ChangeLog::Redo();
    ASSERT_FALSE(ChangeLog::UndoStack().empty());

    editor.scenes.SwitchScene("Other", false, -1.0f);
    FinishSwitch();
    Frame();
    EXPECT_TRUE(ChangeLog::UndoStack().empty());
    EXPECT_TRUE(ChangeLog::RedoStack().empty());
    qwtest::LogCapture logCapture;
    // With the history empty there is no entry to skip, so this undo logs nothing, not even that a
    // package is not loaded.
    ChangeLog::Undo();
    EXPECT_EQ(logCapture.Take(), "");
}

} // namespace

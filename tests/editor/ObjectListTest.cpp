/*
 * Tests the "Object List" window: creating, deleting, parenting, copying and hiding entities from
 * its button and row menus, with undo and redo of those changes. Deletion only marks an entity
 * until the store's next update, which Sweep runs, so the tests undo both before and after it. A
 * restored entity may have a new id; the tests therefore look it up by name or through its parent,
 * and IdOf passes over marked entities. The last test needs no editor and checks the window layout
 * template.
 */
#include <gtest/gtest.h>

#include <string>

#include "ObjectPannelFixture.h"
#include "editor/ObjectActions.h"
#include "support/HeadlessImGui.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using objtest::ObjectPannelTest;

TEST_F(ObjectPannelTest, CreatingAnObjectIsUndoneAtOnceAndRedoneUnderTheSameId) {
    Press("Object List", "Create New Object");
    const unsigned created = IdOf(*store, "newobject");
    ASSERT_NE(created, 0u);
    EXPECT_TRUE(store->HasComponent<Transform>(created));
    EXPECT_EQ(NewestLabel(), "Create Entity");
    // Being in the store is not enough: the row must be drawn in the list too.
    EXPECT_TRUE(Drawn("Object List", RowId(created)));

    ChangeLog::Undo();
    EXPECT_FALSE(store->EManager().EntityExists(created));
    EXPECT_FALSE(store->HasComponent<Transform>(created));
    EXPECT_FALSE(Drawn("Object List", RowId(created)));

    ChangeLog::Redo();
    // The same id as before the undo, so that further steps in the history can still refer to it.
    EXPECT_EQ(IdOf(*store, "newobject"), created);
    EXPECT_TRUE(store->HasComponent<Transform>(created));
    // The second undo finds the entity that the redo made under that id.
    ChangeLog::Undo();
    EXPECT_FALSE(store->EManager().EntityExists(created));
}

TEST_F(ObjectPannelTest, DeletingMarksTheEntityAndUndoRedoFollowTheRestoredId) {
    Click("Object List", RowId(crate));
    ASSERT_EQ(editor.Host().mSelectedEntity, crate);
    EXPECT_EQ(NewestLabel(), "Select Object: Crate");
    // An instance of its archetype, as the shipped layers' entities are.
    store->EManager().AddArchtype(crate, "Crate");

    RowMenu(RowId(crate), "Delete Object");
    EXPECT_EQ(NewestLabel(), "Delete Entity: Crate");
    // The deletion clears the selection as well, so the panel does not go on editing a marked
    // entity.
    EXPECT_EQ(editor.Host().mSelectedEntity, 0u);
    EXPECT_TRUE(store->EManager().IsDestroyed(crate));
    EXPECT_FALSE(Drawn("Object List", RowId(crate)));

    // Undone before the store's next update: the marked entity is still there, so the restored one
    // gets a new id.
    ChangeLog::Undo();
    // Two entities are named "Crate" at this point; IdOf skips the marked one and finds the
    // restored one.
    const unsigned restored = IdOf(*store, "Crate");
    ASSERT_NE(restored, 0u);
    ASSERT_NE(restored, crate);
    // 7 is the x that the fixture gave the crate, so its component values came back and not just
    // its name.
    EXPECT_FLOAT_EQ(store->GetComponent<Transform>(restored).GetTranslation().x, 7.0f);
    EXPECT_EQ(store->EManager().OriginalArchetype(restored), "Crate") << "the link to the archetype comes back";
    EXPECT_TRUE(Drawn("Object List", RowId(restored)));

    // The redo marks the restored entity, not the id the first delete marked.
    ChangeLog::Redo();
    EXPECT_TRUE(store->EManager().IsDestroyed(restored));
    // Until this update the entity is marked but still exists.
    Sweep(*store);
    EXPECT_FALSE(store->EManager().EntityExists(restored));
    EXPECT_EQ(IdOf(*store, "Crate"), 0u);

    // And back again, now after the sweep (the freed id comes back).
    ChangeLog::Undo();
    const unsigned again = IdOf(*store, "Crate");
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(store->HasComponent<Transform>(again));
}

TEST_F(ObjectPannelTest, UndoingDeleteChildPutsTheChildBackIntoItsParentsList) {
    // The crate gets an empty Children component first, as the fixture gives it a Transform only.
    qwtest::AddFromJson<Children>(*store, crate, "{}", "Crate");
    RowMenu(RowId(crate), "Add Child");
    const unsigned child = IdOf(*store, "newobject");
    ASSERT_NE(child, 0u);
    // The link is kept on both sides, in the parent's Children and in the child's Owner, and both
    // have to agree.
    ASSERT_EQ(store->GetComponent<Children>(crate).ChildrenID(), std::vector<unsigned>{child});
    EXPECT_EQ(store->GetComponent<Owner>(child).GetOwnerID(), crate);

    // The child is listed under its open parent only.
    Window("Object List")->StateStorage.SetInt(RowId(crate), 1);
    // Without a parent row, RowId hashes with the window's id, which would be a top-level row;
    // under the crate, the hash starts from the crate's row id instead.
    EXPECT_FALSE(Drawn("Object List", RowId(child)));
    const ImGuiID childRow = RowId(child, RowId(crate));
    ASSERT_TRUE(Drawn("Object List", childRow));

    Click("Object List", childRow);
    EXPECT_EQ(editor.Host().mSelectedEntity, child);
    EXPECT_EQ(NewestLabel(), "Select Entity");

    Click("Object List", childRow, 1);
    ChooseInOpenMenu("Delete Object");
    EXPECT_EQ(NewestLabel(), "Delete Child");
    // The child leaves the parent's list at once, although the entity itself is only marked until
    // the sweep.
    EXPECT_TRUE(store->GetComponent<Children>(crate).ChildrenID().empty());
    EXPECT_TRUE(store->EManager().IsDestroyed(child));
    Sweep(*store);

    ChangeLog::Undo();
    // A copy of the list, since the redo below empties the component's own while back[0] is still
    // needed.
    const std::vector<unsigned> back = store->GetComponent<Children>(crate).ChildrenID();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(store->EManager().NameOf(back[0]), "newobject");
    EXPECT_EQ(store->GetComponent<Owner>(back[0]).GetOwnerID(), crate);
    EXPECT_TRUE(Drawn("Object List", RowId(back[0], RowId(crate))));

    ChangeLog::Redo();
    EXPECT_TRUE(store->GetComponent<Children>(crate).ChildrenID().empty());
    EXPECT_TRUE(store->EManager().IsDestroyed(back[0]));
}

TEST_F(ObjectPannelTest, DeletingAParentAndUndoingKeepsItsChildren) {
    qwtest::AddFromJson<Children>(*store, crate, "{}", "Crate");
    RowMenu(RowId(crate), "Add Child");
    const unsigned child = IdOf(*store, "newobject");
    ASSERT_NE(child, 0u);

    RowMenu(RowId(crate), "Delete Object");
    // No sweep came before, so the crate returns under a new id. The child was never deleted, and
    // its Owner has to be turned from the old id to the new one.
    ChangeLog::Undo();
    const unsigned restored = IdOf(*store, "Crate");
    ASSERT_NE(restored, crate);
    EXPECT_EQ(store->GetComponent<Children>(restored).ChildrenID(), std::vector<unsigned>{child});
    EXPECT_EQ(store->GetComponent<Owner>(child).GetOwnerID(), restored);
}

TEST_F(ObjectPannelTest, CopyInOneLayerPastesCrateCopyIntoAnother) {
    Scene* cellar = editor.AddLayer("Cellar");
    const unsigned barrel = AddEntity(*cellar->GetECS(), "Barrel");

    // Paste before anything was copied: one line, nothing made.
    qwtest::LogCapture logCapture;
    RowMenu(RowId(crate), "Paste");
    EXPECT_NE(logCapture.Take().find("Paste: nothing has been copied"), std::string::npos);
    EXPECT_EQ(IdOf(*store, "Crate_Copy"), 0u);

    RowMenu(RowId(crate), "Copy");
    // The copy is made in Meadow and pasted in Cellar, so what was copied has to outlast the
    // change of layer.
    SelectLayer(cellar);
    Frame();
    // The link is added after the Copy and still reaches the pasted entity below: the paste reads
    // the source as it is then, not a snapshot from the time of the Copy.
    store->EManager().AddArchtype(crate, "Crate");
    RowMenu(RowId(barrel), "Paste");
    const unsigned copy = IdOf(*cellar->GetECS(), "Crate_Copy");
    ASSERT_NE(copy, 0u);
    // Beside the original, where it shows, and still an instance of its archetype.
    const vector2D at = cellar->GetECS()->GetComponent<Transform>(copy).GetTranslation();
    // The source is at (7, 0), so the copy lands at 7 + kPasteOffset and 0 - kPasteOffset.
    EXPECT_FLOAT_EQ(at.x, 7.0f + ObjectActions::kPasteOffset);
    EXPECT_FLOAT_EQ(at.y, -ObjectActions::kPasteOffset);
    EXPECT_EQ(cellar->GetECS()->EManager().OriginalArchetype(copy), "Crate");
    EXPECT_TRUE(Drawn("Object List", RowId(copy)));
    EXPECT_EQ(IdOf(*store, "Crate_Copy"), 0u);
    // One change: undone, the copy goes; redone, it is back.
    EXPECT_EQ(NewestLabel(), "Paste: Crate_Copy");
    ChangeLog::Undo();
    EXPECT_EQ(IdOf(*cellar->GetECS(), "Crate_Copy"), 0u);
    ChangeLog::Redo();
    EXPECT_NE(IdOf(*cellar->GetECS(), "Crate_Copy"), 0u);

    // The copied entity gone: one line, nothing pasted.
    store->DestroyEntity(crate);
    // Takes out the lines logged so far, so that `out` holds those of the next paste.
    logCapture.Take();
    RowMenu(RowId(barrel), "Paste");
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("Paste: entity " + std::to_string(crate) + " no longer exists"), std::string::npos) << out;
    // The one left is the copy that the redo brought back; the refused paste added none.
    EXPECT_EQ(Named(*cellar->GetECS(), "Crate_Copy").size(), 1u);
}

TEST_F(ObjectPannelTest, HiddenEntitiesShowOnlyWithShowHiddenAndHideAgainUnhides) {
    RowMenu(RowId(crate), "Hide");
    // Hiding is stored as the tag "Hide"; the crate had no Tag component, so the menu item has to
    // add one.
    ASSERT_TRUE(store->HasComponent<Tag>(crate));
    EXPECT_TRUE(store->GetComponent<Tag>(crate).HasTag("Hide"));
    EXPECT_FALSE(Drawn("Object List", RowId(crate)));

    Press("Object List", "Show Hidden");
    EXPECT_TRUE(Panel().mShowHidden);
    EXPECT_TRUE(Drawn("Object List", RowId(crate)));

    // Done while hidden rows are shown, as a row that is not drawn cannot be right-clicked. The
    // same menu item takes the tag away again.
    RowMenu(RowId(crate), "Hide");
    EXPECT_FALSE(store->GetComponent<Tag>(crate).HasTag("Hide"));
    Press("Object List", "Show Hidden");
    EXPECT_FALSE(Panel().mShowHidden);
    // Show Hidden is off again, so the row is drawn because the tag is gone.
    EXPECT_TRUE(Drawn("Object List", RowId(crate)));
}

TEST_F(ObjectPannelTest, WithoutASelectedLayerOnlyNoSceneSelectedIsDrawn) {
    editor.Host().mSelectedLayerName.clear();
    editor.Host().mSelectedLayer = nullptr;
    Frame();
    Frame();
    // ImGui keeps a window it has once created, so it is still found by name; Active tells whether
    // it is being drawn.
    EXPECT_FALSE(Window("Components")->Active);
    EXPECT_FALSE(Drawn("Object List", ItemId("Object List", "Create New Object")));
    EXPECT_FALSE(Drawn("Object List", RowId(crate)));
}

TEST_F(ObjectPannelTest, ActionsWhoseLayerIsGoneDoNothingAndSayWhy) {
    RowMenu(RowId(crate), "Delete Object");
    Press("Object List", "Create New Object");
    // Taken off the scene list before it is deleted, and the pointers cleared after, so that the
    // next frame does not reach a freed layer.
    editor.scenes.RemoveScene("Meadow");
    delete layer;
    layer = nullptr;
    editor.Host().mSelectedLayer = nullptr;
    Frame();

    qwtest::LogCapture logCapture;
    // Two changes were made, so both undos find one, and the redo finds one that was undone. Each
    // of the three steps must report the missing layer once, hence the 3 below.
    ChangeLog::Undo();
    ChangeLog::Undo();
    ChangeLog::Redo();
    const std::string out = logCapture.Take();
    size_t lines = 0;
    // The search goes on one character past the last hit, so the loop counts each occurrence once
    // and ends at npos.
    for (size_t at = out.find("no longer exists"); at != std::string::npos; at = out.find("no longer exists", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << out;
}

// The archetype editor's title carries its file name; the layout template finds the window by the id
// that stays.
TEST(ObjectPannelLayout, TheTemplatePlacesTheArchetypeEditorWhateverItsFile) {
    qwtest::HeadlessImGui gui;
    ImGui::LoadIniSettingsFromDisk((std::string(qwtest::SourceDir()) + "/Templates/imgui.ini").c_str());
    // ImHashStr starts over at "###", so both titles give the same id and must find the same
    // settings, with no window ever drawn.
    for (const char* title : {"Archetype Editor###Arch", "Archetype Editor - Door.json###Arch"}) {
        const ImGuiWindowSettings* settings = ImGui::FindWindowSettings(ImHashStr(title));
        ASSERT_NE(settings, nullptr) << title;
        EXPECT_EQ(settings->Pos.x, 1500);
        EXPECT_EQ(settings->Pos.y, 760);
    }
}

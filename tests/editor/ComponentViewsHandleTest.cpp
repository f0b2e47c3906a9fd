/*
 * Checks what removing, dragging and drawing components in the inspector leaves in the entity
 * store and in the change log. Tests act through widgets or call the views directly, then compare
 * the store, the manager's component list and the undo labels. Several go on to undo or redo after
 * the component, or the whole store, has been replaced, where a stale entry must report itself and
 * change nothing. Pointers and references into a store are therefore fetched again after such a
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentViewsFixture.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "ecs/QWComponentFactory.h"
#include "support/LogCapture.h"

namespace {

using viewtest::ComponentViewsTest;

TEST_F(ComponentViewsTest, DeleteComponentInTheRemoveButtonsMenuRemovesItAsOneChange) {
    Add<Transform>();
    Add<Tag>();
    const ImVec2 remove = Rect(Id("Tag", {"X"})).GetCenter();
    ImGuiIO& io = ImGui::GetIO();
    Frame(remove, false);
    // Index 1 is the right button, held for one frame and then released over the remove button;
    // the false passed to Frame keeps the left button up, so the click does not remove the
    // component directly.
    io.MouseDown[1] = true;
    Frame(remove, false);
    io.MouseDown[1] = false;
    Frame(remove, false);
    ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    ASSERT_NE(g.OpenPopupStack.back().Window, nullptr);
    // The menu is a window of its own, so its item's id is seeded with the popup's id and cannot
    // be built with Id().
    ImGui::ActivateItem(ImHashStr("Delete Component", 0, g.OpenPopupStack.back().Window->ID));
    Frame();
    Frame();
    // The component itself and the manager's list of types are separate records, and a removal or
    // its undo has to change both.
    EXPECT_FALSE(store->HasComponent<Tag>(entity));
    EXPECT_TRUE(store->HasComponent<Transform>(entity));
    EXPECT_FALSE(store->EManager().ComponentList(entity).Contains(ComponentTypes::Index("Tag")));
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Remove Component: Tag"}));
    ChangeLog::Undo();
    EXPECT_TRUE(store->HasComponent<Tag>(entity));
    EXPECT_TRUE(store->EManager().ComponentList(entity).Contains(ComponentTypes::Index("Tag")));
}

// The remove button is one change: its undo gives the component back with the values it had, and an
// earlier change stays where it was in the history.
TEST_F(ComponentViewsTest, RemoveButtonIsUndoneWithTheComponentsValues) {
    Add<Tag>();
    Transform& transform = Add<Transform>();
    // Three steps of 4 pixels, 12 in all, give x a value that a default-made Transform would not
    // have.
    Drag(Id("Transform", {"##posx"}), 4.0f, 3);
    // Copied as a number because the reference may not be used once the component is removed;
    // after the undo it is looked up again through the store.
    const float moved = transform.GetTranslation().x;
    ASSERT_GT(moved, 0.0f);
    const std::vector<std::string> before = Labels();

    Press(Id("Transform", {"X"}));
    ASSERT_FALSE(store->HasComponent<Transform>(entity));
    std::vector<std::string> after = before;
    after.push_back("Remove Component: Transform");
    EXPECT_EQ(Labels(), after);

    ChangeLog::Undo();
    ASSERT_TRUE(store->HasComponent<Transform>(entity)) << "the undo brings the component back";
    EXPECT_EQ(store->GetComponent<Transform>(entity).GetTranslation().x, moved);
    EXPECT_TRUE(store->HasComponent<Tag>(entity)) << "and takes nothing else";
    EXPECT_TRUE(store->EManager().ComponentList(entity).Contains(ComponentTypes::Index("Transform")));
    EXPECT_EQ(Labels(), before);
    Frame();
    EXPECT_TRUE(Drawn(Id("Transform", {"##posx"}))) << "the inspector shows it again";

    // The redo must repeat the removal and put its label back on top of the earlier drag's.
    ChangeLog::Redo();
    EXPECT_FALSE(store->HasComponent<Transform>(entity));
    EXPECT_EQ(Labels(), after);
}

TEST_F(ComponentViewsTest, RemoveComponentWithoutAStoreTakesTheSelectedLayers) {
    Add<Tag>();
    // A null store means the store of the selected layer is used.
    editor.Host().GetComponentViews()->RemoveComponent(entity, "Tag", nullptr);
    EXPECT_FALSE(store->HasComponent<Tag>(entity));
    // With no layer selected there is no store to take it from: one line, nothing else.
    Add<Tag>();
    // Only the name is cleared while the layer pointer stays set, so the selected layer is looked
    // up by name.
    editor.Host().mSelectedLayerName.clear();
    qwtest::LogCapture logCapture;
    editor.Host().GetComponentViews()->RemoveComponent(entity, "Tag", nullptr);
    EXPECT_NE(logCapture.Take(), "");
    EXPECT_TRUE(store->HasComponent<Tag>(entity));
}

TEST_F(ComponentViewsTest, UndoAndRedoAfterTheComponentWasRemovedDoNothing) {
    Transform& transform = Add<Transform>();
    Drag(Id("Transform", {"##posx"}), 4.0f, 3);
    ASSERT_FALSE(Labels().empty());
    ASSERT_GT(transform.GetTranslation().x, 0.0f);

    // Taken out behind the inspector's back (as a script does), not by its remove button.
    store->RemoveComponentFrommanager(entity, "Transform");
    // The drag's entry is still in the history at this point, but the component it would write to
    // is gone.
    ASSERT_FALSE(store->HasComponent<Transform>(entity));
    qwtest::LogCapture logCapture;
    ChangeLog::Undo();
    ChangeLog::Redo();
    const std::string out = logCapture.Take();
    EXPECT_FALSE(store->HasComponent<Transform>(entity));
    EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;
}

TEST_F(ComponentViewsTest, UndoAfterPlayAndStopRebuiltTheLayerDoesNothing) {
    // The layer of the fixture gives way to a package the scene manager loads.
    editor.scenes.RemoveScene("Meadow");
    // RemoveScene leaves the object alive, so its store is shut down and then it is deleted here.
    // `layer` and `store` dangle until selectCrate sets them.
    layer->GetECS()->Shutdown();
    delete layer;
    // Runs after the load and again after the rebuild, since each leaves the old pointers stale. A
    // failed ASSERT in here leaves only the lambda, not the test.
    auto selectCrate = [this] {
        layer = editor.scenes.GetScene("Field");
        ASSERT_NE(layer, nullptr);
        store = layer->GetECS();
        entity = store->EManager().GetIDByName("Crate");
        ASSERT_NE(entity, 0u);
        editor.Host().mSelectedLayerName = "Field";
        editor.Host().mSelectedLayer = layer;
        editor.Host().mSelectedEntity = entity;
    };
    LoadPackage("Farm", {{"Field", "Crate"}});
    selectCrate();
    Frame();
    Drag(Id("Transform", {"##posy"}), 4.0f, 3);
    ASSERT_FALSE(Labels().empty());

    // Play and stop build the layer's store again, with the same entity id holding the crate.
    const unsigned before = entity;
    // The rebuilt crate gets the same entity id, so the serial is what tells the two stores apart.
    // It is kept as a number because the old store does not survive.
    const uint64_t oldStore = store->Serial();
    View().Play();
    Frame();
    View().StopPlay();
    // The switch back is carried out by the scene manager's updates, so they are pumped until it
    // is no longer pending, for at most 600 frames.
    for (int frame = 0; frame < 600 && editor.scenes.SwitchPending(); ++frame) {
        editor.scenes.Update();
        Frame();
    }
    ASSERT_FALSE(editor.scenes.SwitchPending());
    selectCrate();
    ASSERT_EQ(entity, before);
    ASSERT_NE(store->Serial(), oldStore);
    // Read after the rebuild: if the undo reached the new store, it would overwrite this with the
    // value from before the drag.
    const float y = store->GetComponent<Transform>(entity).GetTranslation().y;
    qwtest::LogCapture logCapture;
    ChangeLog::Undo();
    const std::string out = logCapture.Take();
    EXPECT_EQ(store->GetComponent<Transform>(entity).GetTranslation().y, y);
    EXPECT_NE(out.find("no longer exists"), std::string::npos) << out;
}

TEST_F(ComponentViewsTest, EveryRegisteredTypeIsDrawnWithoutARecordOrAThrow) {
    // Every type the factory knows, default-made on the selected entity.
    std::vector<std::string> names = factory.GetNames();
    ASSERT_FALSE(names.empty());
    Entity crate(entity, "Crate", store);
    for (const std::string& name : names) {
        // Create makes the component, and the manager's Add enters its type in the entity's list;
        // both are done for each name, as for a component added normally.
        factory.Create(name, crate);
        store->EManager().Add(entity, name);
    }
    ASSERT_NO_THROW(Frame());
    ASSERT_NO_THROW(Frame());
    // The window is made tall enough for all headers at once, so that no widget is missed just for
    // lying outside the visible part.
    ImGui::SetWindowSize("Components", ImVec2(kWidth, 20000.0f));
    Frame();
    for (const std::string& name : names)
        EXPECT_TRUE(Drawn(Id(name, {"X"}))) << name;
    // Drawing alone changes nothing that the history would record.
    EXPECT_TRUE(Labels().empty());
}

} // namespace

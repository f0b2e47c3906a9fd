/*
 * Tests the "Components" window for one selected entity: the "Add Component" popup, its
 * "Behaviours" submenu and the name field. What the menu lists is read from ImGui's text log while
 * the menu is drawn in a separate window; what choosing does is tested on the real popup, with the
 * store, the change log, undo and redo checked afterwards. The submenu's items are probed by
 * focusing their ids.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "ObjectPannelFixture.h"
#include "ecs/ComponentTypes.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Sprite.h"

using objtest::ObjectPannelTest;

namespace {

// Starts with the crate selected, as the window under test shows the selected entity.
class ObjectComponentsTest : public ObjectPannelTest {
protected:
    void SetUp() override {
        ObjectPannelTest::SetUp();
        // Set directly and not by a click on the row, so that no selection entry gets into the
        // change log. The frame after it draws the window for the crate.
        editor.Host().mSelectedEntity = crate;
        Frame();
    }

    // The lines ImGui logs while the popup's contents are drawn in a window of the test's own.
    std::vector<std::string> MenuLines() {
        std::string text;
        Frame(ImVec2(1800.0f, 1000.0f), false, [&] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::Begin("Logged Menu");
            ImGui::LogToBuffer();
            Panel().AddComponentMenu(store, crate);
            // Copied out before LogFinish, which clears ImGui's log buffer.
            text = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::LogFinish();
            ImGui::End();
        });
        // A frame without the extra window, so that it is gone before the test goes on.
        Frame();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Trims both ends. A line of spaces only is erased whole here, and the next step then
            // erases from npos + 1 = 0, which is valid on an empty string.
            line.erase(0, line.find_first_not_of(' '));
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    // Opens the "AddComponent" popup of the "Components" window; its window.
    ImGuiWindow* OpenAddComponent() {
        Press("Components", "Add Component");
        ImGuiContext& g = *ImGui::GetCurrentContext();
        // The last entry of the stack is the innermost open popup; null tells the caller that the
        // button opened none.
        return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
    }
};

} // namespace

TEST_F(ObjectComponentsTest, AddComponentListsTheMissingTypesSortedWithoutAnyBehaviour) {
    const std::vector<std::string> lines = MenuLines();
    // Guards front() and begin() + 1 below, and keeps the sort check from passing on a nearly
    // empty list.
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "Behaviours");
    const std::vector<std::string> types(lines.begin() + 1, lines.end());
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    for (const std::string& type : types)
        EXPECT_EQ(type.find("Behaviour"), std::string::npos) << type;
    // The entity's own Transform is not offered; types it lacks are, Tag among them.
    EXPECT_EQ(std::count(types.begin(), types.end(), "Transform"), 0);
    // Exactly one, so a type listed twice fails as well.
    EXPECT_EQ(std::count(types.begin(), types.end(), "Tag"), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), "Sprite"), 1);
}

TEST_F(ObjectComponentsTest, ChoosingAComponentAddsItAndUndoRemovesIt) {
    ImGuiWindow* menu = OpenAddComponent();
    ASSERT_NE(menu, nullptr);
    ChooseInOpenMenu("Sprite");
    EXPECT_TRUE(store->HasComponent<Sprite>(crate));
    // The entity manager keeps its own list of an entity's components beside the store; both must
    // know the new one.
    EXPECT_TRUE(store->EManager().ComponentList(crate).Contains(ComponentTypes::IndexOf<Sprite>()));
    EXPECT_EQ(NewestLabel(), "Add Component: Sprite");
    // Drawn again after the choice: a type that the entity now has is no longer offered.
    const std::vector<std::string> lines = MenuLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Sprite"), 0);

    ChangeLog::Undo();
    EXPECT_FALSE(store->HasComponent<Sprite>(crate));
    ChangeLog::Redo();
    EXPECT_TRUE(store->HasComponent<Sprite>(crate));
}

TEST_F(ObjectComponentsTest, BehavioursSubmenuShowsPlayerAndNeverTheTree) {
    ImGuiWindow* menu = OpenAddComponent();
    ASSERT_NE(menu, nullptr);
    ChooseInOpenMenu("Behaviours");
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // The submenu is a popup of its own, stacked on the menu that opened it.
    ASSERT_GE(g.OpenPopupStack.size(), 2u);
    ImGuiWindow* behaviours = g.OpenPopupStack.back().Window;
    ASSERT_NE(behaviours, menu);

    // An item's id is its label hashed with the id of its window. After the id is focused and a
    // frame drawn, NavIdIsAlive is true only if an item with that id was submitted, so nothing
    // needs to be clicked.
    auto drawn = [&](const char* item) {
        ImGui::SetFocusID(ImHashStr(item, 0, behaviours->ID), behaviours);
        Frame();
        return g.NavIdIsAlive && g.NavWindow == behaviours;
    };
    EXPECT_TRUE(drawn("Player"));
    // The submenu shows the type without its "Behaviour" prefix, while the change's label below
    // keeps it. The tree is tried in both spellings.
    EXPECT_FALSE(drawn("BehaviourPlayer"));
    EXPECT_FALSE(drawn("Tree"));
    EXPECT_FALSE(drawn("BehaviourTree"));

    ChooseInOpenMenu("Player");
    EXPECT_TRUE(store->HasComponent<BehaviourPlayer>(crate));
    EXPECT_EQ(NewestLabel(), "Add Component: BehaviourPlayer");
    ChangeLog::Undo();
    EXPECT_FALSE(store->HasComponent<BehaviourPlayer>(crate));
    EXPECT_FALSE(store->EManager().ComponentList(crate).Contains(ComponentTypes::IndexOf<BehaviourPlayer>()));
}

TEST_F(ObjectComponentsTest, EnterRenamesWithAnEntryAndEscapeRestoresTheName) {
    ImGui::SetWindowFocus("Components");
    TypeInto(ItemId("Components", "##name"), "Barrel", true);
    EXPECT_EQ(store->EManager().NameOf(crate), "Barrel");
    EXPECT_EQ(NewestLabel(), "Change Entity Name: Barrel");
    ChangeLog::Undo();
    EXPECT_EQ(store->EManager().NameOf(crate), "Crate");

    ImGui::SetWindowFocus("Components");
    TypeInto(ItemId("Components", "##name"), "Keg", false);
    // Typed text stays in the panel's edit buffer until it is confirmed; the entity still has its
    // old name.
    EXPECT_EQ(Panel().mNameEdit, "Keg");
    // Held for one frame and released for the next, so that ImGui sees a full key press.
    editor.input.keys.insert(256);
    Frame();
    editor.input.keys.erase(256);
    Frame();
    EXPECT_EQ(Panel().mNameEdit, "Crate");
    EXPECT_EQ(store->EManager().NameOf(crate), "Crate");

    // An emptied field reads "none".
    ImGui::SetWindowFocus("Components");
    TypeInto(ItemId("Components", "##name"), "", false);
    EXPECT_EQ(Panel().mNameEdit, "none");
}

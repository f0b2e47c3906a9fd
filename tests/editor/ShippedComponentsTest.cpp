#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedEditorFixture.h"
#include "ecs/ComponentTypes.h"
#include "editor/ChangeLog.h"

using edtest::ShippedEditorTest;

namespace {

// Level One's victory stinger (an entity of no archetype: its layer file holds every component it
// has, so each can be removed) selected in the editor, its components shown in the "Components"
// window.
class ShippedComponentsTest : public ShippedEditorTest {
protected:
    void SetUp() override {
        ShippedEditorTest::SetUp();
        Open("Level One");
        Scene* field = SelectLayer("Level One Field");
        ASSERT_NE(field, nullptr);
        store = field->GetECS();
        crate = store->EManager().GetIDByName("VictoryStinger");
        ASSERT_NE(crate, 0u);
        editor.Host().mSelectedEntity = crate;
        Frame();
        ImGui::SetWindowPos("Components", ImVec2(0.0f, 0.0f));
        ImGui::SetWindowSize("Components", ImVec2(900.0f, 1080.0f));
        ImGui::SetWindowFocus("Components");
        Frame();
    }

    // The stinger's component types in the order the inspector lists them.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (std::uint32_t type : store->EManager().ComponentList(crate))
            names.emplace_back(ComponentTypes::Name(type));
        return names;
    }
    // The remove button of the component's header, pressed.
    void Remove(const std::string& type) {
        ImGui::SetWindowFocus("Components");
        Frame();
        ImGui::ActivateItem(FieldId("Components", type, "X"));
        Frame();
        Frame();
    }

    ECS* store = nullptr;
    unsigned crate = 0;
};

} // namespace

// A component removed with its header's X and given back with Ctrl+Z is where it was in the list,
// however many removals are undone, one after the other.
TEST_F(ShippedComponentsTest, AnUndoneRemovalComesBackAtItsPlace) {
    const std::vector<std::string> shipped = Listed();
    ASSERT_EQ(shipped, (std::vector<std::string>{"Transform", "ColliderInteractive", "BehaviourAudioTrigger"}));

    Remove("ColliderInteractive");
    ASSERT_EQ(Listed(), (std::vector<std::string>{"Transform", "BehaviourAudioTrigger"}));
    CtrlAnd('Z');
    EXPECT_EQ(Listed(), shipped);

    Remove("Transform");
    Remove("BehaviourAudioTrigger");
    ASSERT_EQ(Listed(), (std::vector<std::string>{"ColliderInteractive"}));
    CtrlAnd('Z');
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ColliderInteractive", "BehaviourAudioTrigger"}));
    CtrlAnd('Z');
    EXPECT_EQ(Listed(), shipped);
    CtrlAnd('Y');
    CtrlAnd('Z');
    EXPECT_EQ(Listed(), shipped);
}

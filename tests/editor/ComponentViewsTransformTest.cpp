/*
 * Moves widgets of the Transform, Tag, Physics and ColliderHurt views with simulated mouse and
 * keyboard input, then checks the component's value against the entries in ChangeLog. A test adds
 * components to the fixture's entity, finds a widget by its header and label with Id, works it
 * with Drag or Type, and reads the entry names back with Labels. ChangeLog is static state, so
 * cases that share a test clear it before they count entries. Edits are made across drawn frames,
 * because a view notices a change while it draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ComponentViewsFixture.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

using viewtest::ComponentViewsTest;

// The X drag of "Position" held from 0 to 90 over many frames, one edit of the field typed as text:
// each is one entry, which one undo takes back to where it started and one redo to where it ended.
TEST_F(ComponentViewsTest, OneDragOrOneTypedEditOfAFieldIsOneEntry) {
    Transform& transform = Add<Transform>();
    const ImGuiID posx = Id("Transform", {"##posx"});
    struct Case {
        const char* how;
        std::function<void()> edit;
    };
    // Both edits end at 90, so the checks below serve both: the drag moves 1 px a frame for 92
    // frames, and 92 - 2 = 90.
    const Case kCases[] = {
        // The first 2 px of the mouse's way pass the drag threshold and move nothing.
        {"drag", [&] { Drag(posx, 1.0f, 92); }},
        {"typed",
         [&] {
             // The field taken as text (as a double click does), one digit a frame.
             ImGui::SetWindowFocus("Components");
             TypeInto(posx, "90", false);
             // The typing leaves the field active, so the edit ends here, when the field is let go
             // and a frame is drawn.
             ImGui::ClearActiveID();
             Frame();
         }},
    };
    for (const Case& c : kCases) {
        ChangeLog::ClearForTests();
        transform.Translation() = vector2D(0.0f, 0.0f);
        // Called for its effect, not its result: with the matrix up to date, the IsDirty check
        // below can tell that the edit itself marked the transform.
        transform.Matrix2D();
        Frame();
        c.edit();
        Frame();
        ASSERT_FLOAT_EQ(transform.GetTranslation().x, 90.0f) << c.how;
        EXPECT_TRUE(transform.IsDirty()) << c.how;
        EXPECT_EQ(Labels(), std::vector<std::string>{"Change Entity Translation"}) << c.how;

        transform.Matrix2D();
        ChangeLog::Undo();
        EXPECT_FLOAT_EQ(transform.GetTranslation().x, 0.0f) << c.how << ": one undo goes back to the start";
        EXPECT_TRUE(transform.IsDirty()) << c.how;
        // The view now draws 0 where it last drew 90. If it took that for an edit, a new entry
        // would appear here.
        Frame();
        EXPECT_TRUE(ChangeLog::UndoStack().empty()) << c.how << ": drawing the restored value records nothing";
        ChangeLog::Redo();
        EXPECT_FLOAT_EQ(transform.GetTranslation().x, 90.0f) << c.how << ": one redo goes to the end";
    }
}

// Two drags of the same field, let go in between, are two entries; each undo takes one back.
TEST_F(ComponentViewsTest, TwoDragsOfOneFieldAreTwoEntries) {
    Transform& transform = Add<Transform>();
    const ImGuiID posx = Id("Transform", {"##posx"});
    Drag(posx, 1.0f, 30);
    // Measured, not worked out, so the test does not depend on how many pixels the drag threshold
    // takes.
    const float first = transform.GetTranslation().x;
    Drag(posx, 1.0f, 20);
    Frame();
    ASSERT_GT(first, 0.0f);
    ASSERT_GT(transform.GetTranslation().x, first);
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "Change Entity Translation"));
    ChangeLog::Undo();
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, first);
    ChangeLog::Undo();
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, 0.0f);
}

// While a text field has the keyboard, Ctrl+Z and Ctrl+Y are the field's: the history stays as it is.
// Once the field lets go of the keyboard they run the history again.
TEST_F(ComponentViewsTest, UndoKeysBelongToTheTextFieldThatHasTheKeyboard) {
    constexpr int kLeftControl = 341;
    Transform& transform = Add<Transform>();
    Tag& tag = Add<Tag>();
    tag.SetTag("Crate");
    // Makes the one history entry that the keys below must first leave alone and then undo.
    Drag(Id("Transform", {"##posx"}), 2.0f, 10);
    const float dragged = transform.GetTranslation().x;
    ASSERT_GT(dragged, 0.0f);
    ASSERT_EQ(Labels().size(), 1u);

    const ImGuiID field = Id("Tag", {"##tagP"});
    // The last argument leaves the field active, as the next check confirms; the key presses need
    // that.
    Type(field, "Door", false);
    ASSERT_EQ(ImGui::GetActiveID(), field);
    // Holds both keys for one frame and lets go for one, so that the next call counts as a new
    // press.
    const auto keys = [&](int letter) {
        editor.input.keys.insert(kLeftControl);
        editor.input.keys.insert(letter);
        Frame();
        editor.input.keys.clear();
        Frame();
    };
    keys('Z');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, dragged) << "Ctrl+Z in a text field is the field's";
    EXPECT_EQ(ChangeLog::UndoStack().size(), 1u);
    EXPECT_TRUE(ChangeLog::RedoStack().empty());

    ImGui::ClearActiveID();
    Frame();
    keys('Z');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, 0.0f) << "outside a text field Ctrl+Z undoes";
    // Typing here must not cost the history its redo entry: the last Ctrl+Y still has to bring the
    // drag back.
    Type(field, "Door", false);
    keys('Y');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, 0.0f) << "Ctrl+Y in a text field is the field's";
    ImGui::ClearActiveID();
    Frame();
    keys('Y');
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, dragged);
}

// Entry counts are left open: the first and last labels are compared, then everything is undone,
// which has to give the starting value whatever the number of entries.
TEST_F(ComponentViewsTest, EachTransformAndPhysicsFieldRecordsItsOwnLabel) {
    Transform& transform = Add<Transform>();
    Physics& physics = Add<Physics>();
    struct Case {
        const char* type;
        const char* widget;
        const char* label;
        std::function<float()> value;
    };
    // "degrees" occurs in two views; the type passed to Id puts each in its own header's scope.
    const Case kCases[] = {
        {"Transform", "##scaley", "Change Entity Scale", [&] { return transform.GetScale().y; }},
        {"Transform", "degrees", "Change Entity Rotation", [&] { return transform.GetRotation(); }},
        {"Physics", "##accelx", "Change Entity Acceleration", [&] { return physics.Acceleration().x; }},
        {"Physics", "##vely", "Change Entity Velocity", [&] { return physics.Velocity().y; }},
        {"Physics", "degrees", "Change Entity Rotational Velocity", [&] { return physics.RotationalVelocity(); }},
    };
    for (const Case& c : kCases) {
        ChangeLog::ClearForTests();
        const float before = c.value();
        Drag(Id(c.type, {c.widget}), 4.0f, 3);
        EXPECT_NE(c.value(), before) << c.widget;
        ASSERT_FALSE(Labels().empty()) << c.widget;
        EXPECT_EQ(Labels().front(), c.label);
        EXPECT_EQ(Labels().back(), c.label);
        while (!ChangeLog::UndoStack().empty())
            ChangeLog::Undo();
        EXPECT_FLOAT_EQ(c.value(), before) << c.widget;
    }
}

TEST_F(ComponentViewsTest, ColliderShapeDragIsLabelledByItsShapeAndStaysWithinTheShapes) {
    Add<Transform>();
    ColliderHurt& collider = Add<ColliderHurt>();
    collider.Type() = ColliderType::Line;
    // ImGui takes the ID from "###" onwards, so this ID stays valid while the visible text before
    // it changes from one shape to another.
    const ImGuiID shape = Id("ColliderHurt", {"###colliderType"});

    EXPECT_NE(DrawnText().find("Line"), std::string::npos);
    // Line is already the top of the range, so 160 px to the right change nothing and must record
    // nothing.
    Drag(shape, 40.0f, 4);
    EXPECT_EQ(collider.GetColliderType(), ColliderType::Line) << "the drag cannot pass 5";
    EXPECT_TRUE(Labels().empty());

    // 320 px to the left are more than enough to reach the bottom of the range.
    Drag(shape, -40.0f, 8);
    EXPECT_EQ(collider.GetColliderType(), ColliderType::None) << "nor go below 0";
    ASSERT_FALSE(Labels().empty());
    EXPECT_EQ(Labels().back(), "Change Entity Collider Type");
    const std::string text = DrawnText();
    EXPECT_NE(text.find("None"), std::string::npos) << text;
    EXPECT_EQ(text.find("Line"), std::string::npos) << text;

    ChangeLog::ClearForTests();
    Drag(Id("ColliderHurt", {"##offsety"}), 4.0f, 3);
    EXPECT_GT(collider.Offset().y, 0.0f);
    ASSERT_FALSE(Labels().empty());
    EXPECT_EQ(Labels().back(), "Change Entity Collider Offset");
}

// NaN compares unequal to itself, so a plain "differs from before" test in a view would record an
// entry on each drawn frame.
TEST_F(ComponentViewsTest, NotANumberFromContentIsNotTakenForAnEditEveryFrame) {
    Transform& transform = Add<Transform>();
    transform.Translation().x = std::nanf("");
    Physics& physics = Add<Physics>();
    physics.RotationalVelocity() = std::nanf("");
    Frame();
    Frame();
    EXPECT_TRUE(Labels().empty());
}

// With no transform on the entity the collider's fields are left out, but the component can still
// be removed.
TEST_F(ComponentViewsTest, ColliderWithoutATransformDrawsNothing) {
    Add<ColliderHurt>();
    Frame();
    EXPECT_FALSE(Drawn(Id("ColliderHurt", {"##posx"})));
    EXPECT_TRUE(Drawn(Id("ColliderHurt", {"X"}))) << "the header and its remove button stay";
}

} // namespace

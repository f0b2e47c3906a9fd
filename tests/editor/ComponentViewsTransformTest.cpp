#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ComponentViewsFixture.h"
#include "ecs/Transform.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

using viewtest::ComponentViewsTest;

TEST_F(ComponentViewsTest, TransformDragRecordsOneTranslationPerChangedFrameEachUndoable) {
    Transform& transform = Add<Transform>();
    transform.Matrix2D();
    ASSERT_FALSE(transform.IsDirty());

    // The X drag of "Position", pressed and moved 3 px a frame; the value seen after every frame.
    const ImVec2 at = Rect(Id("Transform", {"##posx"})).GetCenter();
    ImGui::SetWindowFocus("Components");
    Frame(at, false);
    Frame(at, true);
    std::vector<float> seen{transform.GetTranslation().x};
    for (int step = 1; step <= 6; ++step) {
        Frame(ImVec2(at.x + 3.0f * static_cast<float>(step), at.y), true);
        if (transform.GetTranslation().x != seen.back())
            seen.push_back(transform.GetTranslation().x);
    }
    Frame(ImVec2(at.x + 18.0f, at.y), false);
    Frame();

    ASSERT_GE(seen.size(), 3u) << "the drag moved the value in several frames";
    EXPECT_GT(transform.GetTranslation().x, 0.0f);
    EXPECT_EQ(transform.GetTranslation().y, 0.0f);
    EXPECT_TRUE(transform.IsDirty());
    const std::vector<std::string> expected(seen.size() - 1, "Change Entity Translation");
    EXPECT_EQ(Labels(), expected);

    // Each undo steps back one changed frame, and marks the transform dirty again.
    for (size_t i = seen.size() - 1; i > 0; --i) {
        transform.Matrix2D();
        ChangeLog::Undo();
        EXPECT_FLOAT_EQ(transform.GetTranslation().x, seen[i - 1]);
        EXPECT_TRUE(transform.IsDirty());
    }
    Frame();
    EXPECT_TRUE(ChangeLog::UndoStack().empty()) << "drawing the restored value records nothing";
    for (size_t i = 1; i < seen.size(); ++i)
        ChangeLog::Redo();
    EXPECT_FLOAT_EQ(transform.GetTranslation().x, seen.back());
}

TEST_F(ComponentViewsTest, EachTransformAndPhysicsFieldRecordsItsOwnLabel) {
    Transform& transform = Add<Transform>();
    Physics& physics = Add<Physics>();
    struct Case {
        const char* type;
        const char* widget;
        const char* label;
        std::function<float()> value;
    };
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
    const ImGuiID shape = Id("ColliderHurt", {"###colliderType"});

    EXPECT_NE(DrawnText().find("Line"), std::string::npos);
    Drag(shape, 40.0f, 4);
    EXPECT_EQ(collider.GetColliderType(), ColliderType::Line) << "the drag cannot pass 5";
    EXPECT_TRUE(Labels().empty());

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

TEST_F(ComponentViewsTest, NotANumberFromContentIsNotTakenForAnEditEveryFrame) {
    Transform& transform = Add<Transform>();
    transform.Translation().x = std::nanf("");
    Physics& physics = Add<Physics>();
    physics.RotationalVelocity() = std::nanf("");
    Frame();
    Frame();
    EXPECT_TRUE(Labels().empty());
}

TEST_F(ComponentViewsTest, ColliderWithoutATransformDrawsNothing) {
    Add<ColliderHurt>();
    Frame();
    EXPECT_FALSE(Drawn(Id("ColliderHurt", {"##posx"})));
    EXPECT_TRUE(Drawn(Id("ColliderHurt", {"X"}))) << "the header and its remove button stay";
}

} // namespace


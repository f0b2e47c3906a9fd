// The views of transforms, physics bodies and colliders.
#include <imgui.h>

#include <cstdio>

#include "ecs/Transform.h"
#include "editor/ComponentFields.h"
#include "editor/ComponentViews.h"
#include "world/Collider.h"
#include "world/Physics.h"

namespace {
using TransformField = ComponentField<Transform>;
using PhysicsField = ComponentField<Physics>;
using ColliderField = ComponentField<Collider>;

// A row holds the label, the widget ID, the undo text and a getter and setter that take the
// component as an argument, so one table serves every entity. A Pair also needs an ID of its own
// for the second number. "degrees" has no "##", so ImGui shows it beside the field as well as
// using it as the ID.
const TransformField kTransformFields[] = {
    {"Position\t", "##posx", "Change Entity Translation",
     TransformField::Pair{[](Transform& t) { return t.GetTranslation(); },
                          [](Transform& t, vector2D v) { t.Translation() = v; }, "##posy"}},
    {"Scale\t\t\t", "##scalex", "Change Entity Scale",
     TransformField::Pair{[](Transform& t) { return t.GetScale(); }, [](Transform& t, vector2D v) { t.Scale() = v; },
                          "##scaley"}},
    {"Rotation\t\t  ", "degrees", "Change Entity Rotation",
     TransformField::Drag{[](Transform& t) { return t.GetRotation(); },
                          [](Transform& t, float v) { t.Rotation() = v; }}},
};

// The setters assign through the references that Physics hands out, so an edit replaces both
// numbers of a pair at once.
const PhysicsField kPhysicsFields[] = {
    {"Acceleration\t", "##accelx", "Change Entity Acceleration",
     PhysicsField::Pair{[](Physics& p) { return p.Acceleration(); },
                        [](Physics& p, vector2D v) { p.Acceleration() = v; }, "##accely"}},
    {"Velocity\t\t\t", "##velx", "Change Entity Velocity",
     PhysicsField::Pair{[](Physics& p) { return p.Velocity(); }, [](Physics& p, vector2D v) { p.Velocity() = v; },
                        "##vely"}},
    {"Angular Velocity\t\t  ", "degrees", "Change Entity Rotational Velocity",
     PhysicsField::Drag{[](Physics& p) { return p.RotationalVelocity(); },
                        [](Physics& p, float v) { p.RotationalVelocity() = v; }}},
};

// After the shape.
const ColliderField kColliderFields[] = {
    {"Position\t", "##posx", "Change Entity Collider Position",
     ColliderField::Pair{[](Collider& c) { return c.Translation(); },
                         [](Collider& c, vector2D v) { c.Translation() = v; }, "##posy"}},
    {"Offset\t", "##offsetx", "Change Entity Collider Offset",
     ColliderField::Pair{[](Collider& c) { return c.Offset(); }, [](Collider& c, vector2D v) { c.Offset() = v; },
                         "##offsety"}},
    {"Scale\t\t\t", "##scalex", "Change Entity Collider Scale",
     ColliderField::Pair{[](Collider& c) { return c.Scale(); }, [](Collider& c, vector2D v) { c.Scale() = v; },
                         "##scaley"}},
};

// Casts without a range check; the limits come from the drag in ColliderView. On undo it receives
// the number the collider held before the edit.
void SetColliderType(Collider& c, int v) { c.Type() = static_cast<ColliderType>(v); }

// Indexed by the numeric value of the collider's type, so the order of these names decides which
// one each value shows.
constexpr const char* kShapeNames[] = {"None", "Circle", "Square", "Hurt", "Point", "Line"};
// The highest index of the six names above, and also the upper limit of the drag in ColliderView.
// It has to change together with the array, or ShapeName would read past the end or leave a shape
// without its name.
constexpr int kLastShape = 5;

// The name of a shape; empty for a value no shape has.
const char* ShapeName(int shape) { return shape >= 0 && shape <= kLastShape ? kShapeNames[shape] : ""; }
} // namespace

void ComponentViews::TransformView(std::string_view, ECS* store, unsigned entity) {
    Transform* transform = Find<Transform>(store, entity);
    if (transform == nullptr)
        return;
    ItemWidth(100.0f);
    DrawFields(*store, entity, Transform::TypeName(), *transform, kTransformFields);
    ImGui::Separator();
}

void ComponentViews::PhysicsView(std::string_view, ECS* store, unsigned entity) {
    Physics* physics = Find<Physics>(store, entity);
    if (physics == nullptr)
        return;
    ItemWidth(100.0f);
    DrawFields(*store, entity, Physics::TypeName(), *physics, kPhysicsFields);
    ImGui::Separator();
}

// The type name picks which of the entity's colliders is shown. It is passed on to Record and
// DrawFields, so that edits and their undo entries refer to the same collider. An entity without a
// Transform shows no collider fields.
void ComponentViews::ColliderView(std::string_view typeName, ECS* store, unsigned entity) {
    if (Find<Transform>(store, entity) == nullptr)
        return;
    Collider* collider = FindNamed<Collider>(store, entity, typeName);
    if (collider == nullptr)
        return;
    ItemWidth(100.0f);

    // The drag works on the member copy, while this constant keeps the value from before the edit
    // for the comparison and the undo entry.
    const int shape = static_cast<int>(collider->GetColliderType());
    mColliderType = shape;
    Label("Type");
    // The visible label follows the shape; the id stays while the value is dragged.
    char label[32];
    // ImGui takes the ID from "###" on. The longest result, "Circle###colliderType", is 21
    // characters and a terminator, which fits the 32 bytes. A shape outside the table leaves only
    // the ID and no visible name.
    snprintf(label, sizeof(label), "%s###colliderType", ShapeName(shape));
    ImGui::DragInt(label, &mColliderType, 1.0f, 0, kLastShape, "%d", ImGuiSliderFlags_AlwaysClamp);
    // Dragging from 1 to 2 records 2 as the new value and 1 as the previous one. The collider
    // itself has not been written yet, so the last argument asks Record to apply the change too.
    if (mColliderType != shape)
        Record<Collider>(*store, entity, typeName, "Change Entity Collider Type", SetColliderType, mColliderType, shape,
                         true);

    DrawFields(*store, entity, typeName, *collider, kColliderFields);
}

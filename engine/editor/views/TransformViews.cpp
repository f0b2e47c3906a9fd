// The views of transforms, physics bodies and colliders.
#include <imgui.h>

#include <cstdio>

#include "ecs/Transform.h"
#include "editor/ComponentViews.h"
#include "world/Collider.h"
#include "world/Physics.h"

namespace {
void SetTranslation(Transform& t, vector2D v) { t.Translation() = v; }
void SetScale(Transform& t, vector2D v) { t.Scale() = v; }
void SetRotation(Transform& t, float v) { t.Rotation() = v; }

void SetAcceleration(Physics& p, vector2D v) { p.Acceleration() = v; }
void SetVelocity(Physics& p, vector2D v) { p.Velocity() = v; }
void SetRotationalVelocity(Physics& p, float v) { p.RotationalVelocity() = v; }

void SetColliderType(Collider& c, int v) { c.Type() = static_cast<ColliderType>(v); }
void SetColliderPosition(Collider& c, vector2D v) { c.Translation() = v; }
void SetColliderOffset(Collider& c, vector2D v) { c.Offset() = v; }
void SetColliderScale(Collider& c, vector2D v) { c.Scale() = v; }

constexpr const char* kShapeNames[] = {"None", "Circle", "Square", "Hurt", "Point", "Line"};
constexpr int kLastShape = 5;

// The name of a shape; empty for a value no shape has.
const char* ShapeName(int shape) { return shape >= 0 && shape <= kLastShape ? kShapeNames[shape] : ""; }
} // namespace

void ComponentViews::TransformView(std::string_view, ECS* store, unsigned entity) {
    Transform* transform = Find<Transform>(store, entity);
    if (transform == nullptr)
        return;
    ItemWidth(100.0f);
    const std::string_view type = Transform::TypeName();

    mPosition = transform->GetTranslation();
    Label("Position\t");
    DragPair("##posx", "##posy", mPosition);
    if (!Same(mPosition, transform->GetTranslation()))
        Record<Transform>(*store, entity, type, "Change Entity Translation", SetTranslation, mPosition,
                          transform->GetTranslation(), true);

    mScale = transform->GetScale();
    Label("Scale\t\t\t");
    DragPair("##scalex", "##scaley", mScale);
    if (!Same(mScale, transform->GetScale()))
        Record<Transform>(*store, entity, type, "Change Entity Scale", SetScale, mScale, transform->GetScale(), true);

    mRotation = transform->GetRotation();
    Label("Rotation\t\t  ");
    ImGui::DragFloat("degrees", &mRotation, 1.0f, 0.0f, 0.0f, "%.3f");
    if (!Same(mRotation, transform->GetRotation()))
        Record<Transform>(*store, entity, type, "Change Entity Rotation", SetRotation, mRotation,
                          transform->GetRotation(), true);
    ImGui::Separator();
}

void ComponentViews::PhysicsView(std::string_view, ECS* store, unsigned entity) {
    Physics* physics = Find<Physics>(store, entity);
    if (physics == nullptr)
        return;
    ItemWidth(100.0f);
    const std::string_view type = Physics::TypeName();

    mPosition = physics->Acceleration();
    Label("Acceleration\t");
    DragPair("##accelx", "##accely", mPosition);
    if (!Same(mPosition, physics->Acceleration()))
        Record<Physics>(*store, entity, type, "Change Entity Acceleration", SetAcceleration, mPosition,
                        physics->Acceleration(), true);

    mVelocity = physics->Velocity();
    Label("Velocity\t\t\t");
    DragPair("##velx", "##vely", mVelocity);
    if (!Same(mVelocity, physics->Velocity()))
        Record<Physics>(*store, entity, type, "Change Entity Velocity", SetVelocity, mVelocity, physics->Velocity(),
                        true);

    mAngularVelocity = physics->RotationalVelocity();
    Label("Angular Velocity\t\t  ");
    ImGui::DragFloat("degrees", &mAngularVelocity, 1.0f, 0.0f, 0.0f, "%.3f");
    if (!Same(mAngularVelocity, physics->RotationalVelocity()))
        Record<Physics>(*store, entity, type, "Change Entity Rotational Velocity", SetRotationalVelocity,
                        mAngularVelocity, physics->RotationalVelocity(), true);
    ImGui::Separator();
}

void ComponentViews::ColliderView(std::string_view typeName, ECS* store, unsigned entity) {
    if (Find<Transform>(store, entity) == nullptr)
        return;
    Collider* collider = FindNamed<Collider>(store, entity, typeName);
    if (collider == nullptr)
        return;
    ItemWidth(100.0f);

    const int shape = static_cast<int>(collider->GetColliderType());
    mColliderType = shape;
    Label("Type");
    // The visible label follows the shape; the id stays while the value is dragged.
    char label[32];
    snprintf(label, sizeof(label), "%s###colliderType", ShapeName(shape));
    ImGui::DragInt(label, &mColliderType, 1.0f, 0, kLastShape, "%d", ImGuiSliderFlags_AlwaysClamp);
    if (mColliderType != shape)
        Record<Collider>(*store, entity, typeName, "Change Entity Collider Type", SetColliderType, mColliderType, shape,
                         true);

    mColliderPosition = collider->Translation();
    Label("Position\t");
    DragPair("##posx", "##posy", mColliderPosition);
    if (!Same(mColliderPosition, collider->Translation()))
        Record<Collider>(*store, entity, typeName, "Change Entity Collider Position", SetColliderPosition,
                         mColliderPosition, collider->Translation(), true);

    mColliderOffset = collider->Offset();
    Label("Offset\t");
    DragPair("##offsetx", "##offsety", mColliderOffset);
    if (!Same(mColliderOffset, collider->Offset()))
        Record<Collider>(*store, entity, typeName, "Change Entity Collider Offset", SetColliderOffset, mColliderOffset,
                         collider->Offset(), true);

    mColliderScale = collider->Scale();
    Label("Scale\t\t\t");
    DragPair("##scalex", "##scaley", mColliderScale);
    if (!Same(mColliderScale, collider->Scale()))
        Record<Collider>(*store, entity, typeName, "Change Entity Collider Scale", SetColliderScale, mColliderScale,
                         collider->Scale(), true);
}

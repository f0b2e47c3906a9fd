/*
 * Holds an entity's 2D placement: copying, comparing, JSON reading and writing, and the model
 * matrix. Changes only set mDirty, and UpdateMatrix rebuilds the matrix when Matrix2D next asks
 * for it, so several edits in a row cost one rebuild.
 */
#include "ecs/Transform.h"

#include <cmath>

#include "core/JsonHelper.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"

// mMatrix and mDirty keep their initialisers, so a copy starts dirty and builds its own matrix on
// first use.
Transform::Transform(const Transform& other)
    : Component(other), mTranslation(other.mTranslation), mRotation(other.mRotation), mScale(other.mScale) {}

// The Component base is not assigned here: only the placement values are taken over.
Transform& Transform::operator=(const Transform& other) {
    mTranslation = other.mTranslation;
    mRotation = other.mRotation;
    mScale = other.mScale;
    mDirty = true;
    return *this;
}

bool Transform::operator==(const Transform& other) const {
    return mTranslation == other.mTranslation && mScale == other.mScale && mRotation == other.mRotation;
}

void Transform::Read(rapidjson::Value& object) {
    mTranslation.x = JsonHelper::GetFloat(object, "PosX", mTranslation.x);
    mTranslation.y = JsonHelper::GetFloat(object, "PosY", mTranslation.y);
    mScale.x = JsonHelper::GetFloat(object, "ScaleX", mScale.x);
    mScale.y = JsonHelper::GetFloat(object, "ScaleY", mScale.y);
    mRotation = JsonHelper::GetFloat(object, "Rotation", mRotation);
    mDirty = true;
}

void Transform::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("Transform");
    writer.Key("PosX");
    SaveFile::Double(writer, Translation().x, "Transform.PosX");
    writer.Key("PosY");
    SaveFile::Double(writer, Translation().y, "Transform.PosY");
    writer.Key("ScaleX");
    SaveFile::Double(writer, Scale().x, "Transform.ScaleX");
    writer.Key("ScaleY");
    SaveFile::Double(writer, Scale().y, "Transform.ScaleY");
    writer.Key("Rotation");
    SaveFile::Double(writer, Rotation(), "Transform.Rotation");
    writer.EndObject();
}

void Transform::UpdateMatrix() {
    if (!mDirty)
        return;
    glm::mat4 translate(1.0f);
    translate[3] = glm::vec4(mTranslation.x, mTranslation.y, 0.0f, 1.0f);
    // Degrees to radians: 90 becomes about 1.5708, which turns the x axis (1, 0) to (0, 1).
    const float theta = mRotation * 0.017453292f;
    glm::mat4 rotate(1.0f);
    rotate[0] = glm::vec4(std::cos(theta), std::sin(theta), 0.0f, 0.0f);
    rotate[1] = glm::vec4(-std::sin(theta), std::cos(theta), 0.0f, 0.0f);
    glm::mat4 scale(1.0f);
    scale[0][0] = mScale.x;
    scale[1][1] = mScale.y;
    // Applied right to left: scale, rotate, translate. Scaling after the rotation would skew a
    // turned shape, and translating earlier would turn and scale the offset too.
    mMatrix = translate * (rotate * scale);
    mDirty = false;
}

vector2D Transform::SideCalc(Transform other) {
    IComponentManager* otherManager = other.Manager();
    ECS* otherStore = otherManager != nullptr ? otherManager->GetECS() : nullptr;
    ECS* store = ParentECS();
    if (otherStore == nullptr || store == nullptr || !otherStore->HasComponent<Transform>(other.ID()))
        return vector2D(0.0f, 0.0f);
    vector2D d = store->GetComponent<Transform>(ID()).Translation() - other.Translation();
    // Equal positions skip the division by zero and give (0, 0). An offset of (3, -4) has length 5
    // and ends as (0.6, 0.8).
    if (!d.Zero()) {
        const float length = d.Length();
        d.x /= length;
        d.y /= length;
    }
    return vector2D(std::fabs(d.x), std::fabs(d.y));
}

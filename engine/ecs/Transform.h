#pragma once
#include <string_view>

#include <glm/mat4x4.hpp>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/vector2D.h"
#include "ecs/Component.h"

// Position, rotation (degrees) and scale of an entity, with the model matrix built from them on
// demand. Every writable accessor marks the matrix for rebuilding.
class Transform : public Component {
public:
    explicit Transform(unsigned entityId) : Component(entityId) {}
    Transform(const Transform& other);
    Transform& operator=(const Transform& other);
    bool operator==(const Transform& other) const;

    static std::string_view TypeName() { return "Transform"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Transform(*this); }

    vector2D& Translation() {
        mDirty = true;
        return mTranslation;
    }
    vector2D& Scale() {
        mDirty = true;
        return mScale;
    }
    float& Rotation() {
        mDirty = true;
        return mRotation;
    }
    // Readers that leave the matrix alone.
    const vector2D& GetTranslation() const { return mTranslation; }
    const vector2D& GetScale() const { return mScale; }
    float GetRotation() const { return mRotation; }
    glm::mat4& Matrix2D() {
        UpdateMatrix();
        return mMatrix;
    }

    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    // How much of the unit direction between the two positions lies along x and along y.
    vector2D SideCalc(Transform other);

    bool IsDirty() const { return mDirty; }

private:
    void UpdateMatrix();

    vector2D mTranslation;
    float mRotation = 0.0f;
    vector2D mScale{100.0f, 100.0f};
    glm::mat4 mMatrix{0.0f};
    bool mDirty = true;
};

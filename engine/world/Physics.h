#pragma once
#include <cstdint>
#include <string_view>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/vector2D.h"
#include "ecs/Component.h"

class Transform;

// The rigid body of an entity. Once a frame it moves the entity's Transform by an explicit Euler
// step: the forces gathered since the last step and a linear drag give an acceleration, which
// changes the velocity, which moves the position. Forces and one-step accelerations are cleared
// after each step.
class Physics : public Component {
public:
    enum HorizontalDisplacement : std::int32_t { HorizontalUnset = -1 };
    // -1 not set, 0 rising, 1 falling, 2 slow near the top of a jump, 3 grounded.
    enum VerticalDisplacement : std::int32_t { Unset = -1, Rising = 0, Falling = 1, Slow = 2, Grounded = 3 };

    // Largest size of either component of the net force.
    static constexpr float kMaxForce = 300000.0f;

    explicit Physics(unsigned entityId) : Component(entityId) {}
    Physics(const Physics&) = default;
    Physics& operator=(const Physics&) = default;
    // The values a layer file stores: mass, drag and the gravity flag.
    bool operator==(const Physics& other) const;

    static std::string_view TypeName() { return "Physics"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Physics(*this); }

    void Read(rapidjson::Value& object) override;
    void Update(float dt) override;
    void Draw() const override;
    int Priority() const override { return 2; }
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;

    // Adds to the net force of the next step; each component stays within kMaxForce.
    void AddImpulse(const vector2D& impulse);
    // A push away from the source, 400000 x strength / distance² strong, within the radius. A
    // source exactly on the body pushes nothing.
    void AddBlastForce(Transform& source, float radius, float strength);

    HorizontalDisplacement& GetHorizontalDisplacement() { return mHorizontal; }
    VerticalDisplacement& GetVerticalDispalcement() { return mVertical; }
    vector2D& OldTranslation() { return mOldTranslation; }
    vector2D& Acceleration() { return mAcceleration; }
    vector2D& ExternalAcceleration() { return mExternalAcceleration; }
    vector2D& Velocity() { return mVelocity; }
    vector2D& NetForce() { return mNetForce; }
    vector2D& DragForce() { return mDragForce; }
    bool& HasGravity() { return mHasGravity; }
    float& RotationalVelocity() { return mRotationalVelocity; }
    float& Mass() { return mMass; }
    float& Drag() { return mDrag; }

private:
    void ClampNetForce();

    HorizontalDisplacement mHorizontal = HorizontalUnset;
    VerticalDisplacement mVertical = Unset;
    vector2D mOldTranslation;
    vector2D mAcceleration;
    vector2D mExternalAcceleration;
    vector2D mNetForce;
    vector2D mDragForce;
    vector2D mVelocity;
    float mRotationalVelocity = 0.0f;
    float mMass = 1.0f;
    bool mHasGravity = false;
    float mDrag = 0.0f;
    bool mDebugVelocity = false;
};

/*
 * Sets a particle's rotation, in radians, from one of four sources. Update tries the three flags
 * in a fixed order and falls back to the sweep between two angles when none is set. Spawn in the
 * header runs the same Update, so a new particle is turned before its first regular update.
 */
#include "particles/RotationMod.h"

#include <cmath>

#include "ecs/Transform.h"
#include "particles/ParticleEmitter.h"
#include "world/Physics.h"

namespace {

// Turns degrees into radians: 180 becomes pi.
constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr float kQuarterTurn = 1.5707964f;

} // namespace

void RotationMod::Read(const rapidjson::Value& object) {
    ReadBool(object, "RotateWithParentVelocity", RotateWithParentVelocity);
    ReadBool(object, "RotateTowardsParent", RotateTowardsParent);
    ReadBool(object, "RotateWithVelocity", RotateWithVelocity);
    ReadNumber(object, "InitRotation", InitRotation);
    ReadNumber(object, "EndRotation", EndRotation);
    ReadNumber(object, "RotationOffset", RotationOffset);
}

void RotationMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteBool(writer, "RotateWithParentVelocity", RotateWithParentVelocity);
    WriteBool(writer, "RotateTowardsParent", RotateTowardsParent);
    WriteBool(writer, "RotateWithVelocity", RotateWithVelocity);
    WriteNumber(writer, "InitRotation", InitRotation);
    WriteNumber(writer, "EndRotation", EndRotation);
    WriteNumber(writer, "RotationOffset", RotationOffset);
}

void RotationMod::Update(Particle& particle) {
    ParticleEmitter* owner = Owner();
    if (RotateWithParentVelocity) {
        // An entity velocity of (0, 3) gives pi/2, and an offset of 90 degrees brings it to pi. No
        // quarter turn is added in this mode.
        if (Physics* body = owner != nullptr ? owner->EntityPhysics() : nullptr) {
            const vector2D& v = body->Velocity();
            particle.rotation = std::atan2(v.y, v.x) + RotationOffset * kDegrees;
        }
        // Returns even when no body was found: the particle keeps the rotation it had, and the
        // later modes are not tried.
        return;
    }
    if (RotateTowardsParent) {
        if (Transform* transform = owner != nullptr ? owner->EntityTransform() : nullptr) {
            glm::vec2 v = particle.position;
            if (!owner->GetFollowParent()) {
                const vector2D& translation = transform->Translation();
                v = glm::vec2(translation.x, translation.y) - particle.position;
            }
            particle.rotation = std::atan2(v.y, v.x) + kQuarterTurn + RotationOffset;
        }
        return;
    }
    // A velocity of (0, 5) gives pi/2, and the quarter turn makes it pi with no offset. The
    // Transform is only tested for; without one the rotation stays as it was.
    if (RotateWithVelocity) {
        if (owner != nullptr && owner->EntityTransform() != nullptr)
            particle.rotation = std::atan2(particle.velocity.y, particle.velocity.x) + kQuarterTurn + RotationOffset;
        return;
    }
    // The sweep starts at the end angle and turns on by the sweep's width over the life.
    const float start = (RotationOffset + InitRotation) * kDegrees;
    // The offset is added in degrees before the conversion: offset 10 and EndRotation 80 make 90
    // degrees, about 1.571 radians.
    const float end = (RotationOffset + EndRotation) * kDegrees;
    particle.rotation = end + particle.Elapsed() * (end - start);
}

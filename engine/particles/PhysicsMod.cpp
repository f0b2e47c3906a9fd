/*
 * Launches particles and moves them. Spawn picks an angle, turns it into a velocity of length
 * StartSpeed and copies the acceleration to the particle; Update then works on the particle's own
 * velocity and position. Explode and Implode take the angle from the particle's position, so
 * whatever places the particle must spawn before this component does. Update eases the speed first
 * if an end speed is in use, and integrates the motion last.
 */
#include "particles/PhysicsMod.h"

#include <cmath>

#include "core/Random.h"
#include "ecs/Transform.h"
#include "particles/ParticleEmitter.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A vector of length 1, so multiplying it by a speed gives exactly that speed.
glm::vec2 Direction(float radians) { return {std::cos(radians), std::sin(radians)}; }

} // namespace

void PhysicsMod::Read(const rapidjson::Value& object) {
    ReadNumber(object, "StartSpeed", StartSpeed);
    if (object.IsObject() && object.HasMember("EndSpeed")) {
        UseEndSpeed = true;
        ReadNumber(object, "EndSpeed", EndSpeed);
    }
    ReadVec2(object, "Acceleration", Acceleration);
    ReadNumber(object, "Angle", Angle);
    ReadNumber(object, "AngleRange", AngleRange);
    ReadBool(object, "Explode", Explode);
    ReadBool(object, "Implode", Implode);
}

void PhysicsMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteNumber(writer, "StartSpeed", StartSpeed);
    WriteNumber(writer, "EndSpeed", EndSpeed);
    WriteVec2(writer, "Acceleration", Acceleration);
    WriteNumber(writer, "Angle", Angle);
    WriteNumber(writer, "AngleRange", AngleRange);
    WriteBool(writer, "Explode", Explode);
    WriteBool(writer, "Implode", Implode);
}

void PhysicsMod::Spawn(Particle& particle) {
    // The centre: the entity itself, in the entity's space while the particles follow it. Without
    // a Transform the world origin stands in.
    glm::vec2 centre(0.0f);
    ParticleEmitter* owner = Owner();
    // Following particles have positions relative to the entity, so their centre stays (0, 0);
    // otherwise positions are in the world and the entity's translation is the centre.
    if (owner != nullptr && !owner->GetFollowParent())
        if (Transform* transform = owner->EntityTransform()) {
            const vector2D& translation = transform->Translation();
            centre = glm::vec2(translation.x, translation.y);
        }
    float theta;
    // Explode is tested first and wins if both flags are set. A particle exactly on the centre
    // gives atan2(0, 0), which is 0, so it leaves along +x.
    if (Explode) {
        theta = std::atan2(particle.position.y - centre.y, particle.position.x - centre.x);
    } else if (Implode) {
        theta = std::atan2(centre.y - particle.position.y, centre.x - particle.position.x);
    } else {
        // Angle 30 with AngleRange 20 draws between 30 and 50 degrees; a range of 0 uses Angle as
        // it is and draws no random number.
        const float angle = AngleRange != 0.0f ? Random::RangeFloat(Angle, Angle + AngleRange) : Angle;
        theta = angle * kDegrees;
    }
    particle.velocity = Direction(theta) * StartSpeed;
    particle.acceleration = Acceleration;
}

void PhysicsMod::Update(Particle& particle) {
    if (UseEndSpeed) {
        // From 100 to 20 with Elapsed() at 0.5 the speed is 60. A velocity of (3, 4) has length 5,
        // so it is scaled by 12 to (36, 48): the direction stays and only the length changes.
        const float speed = StartSpeed + (EndSpeed - StartSpeed) * particle.Elapsed();
        const float length =
            std::sqrt(particle.velocity.x * particle.velocity.x + particle.velocity.y * particle.velocity.y);
        // A particle at rest has no direction to keep: it takes the set angle.
        particle.velocity = length > 0.0f ? particle.velocity * (speed / length) : Direction(Angle * kDegrees) * speed;
    }
    const float h = ParticleEmitter::MotionStep();
    // Velocity changes before position, so the step already moves with the accelerated velocity.
    // With an end speed in use, the next update resets the length, and what lasts of the
    // acceleration is its turn of the direction.
    particle.velocity += particle.acceleration * h;
    particle.position += particle.velocity * h;
}

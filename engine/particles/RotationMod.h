#pragma once
#include "particles/ParticleComponent.h"

// Turns each particle: with the entity's motion, towards the entity, with its own motion, or
// through a fixed sweep over its life. The first flag set decides.
class RotationMod : public ParticleComponentOf<RotationMod> {
public:
    static std::string_view TypeName() { return "RotationMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override { Update(particle); }
    void Update(Particle& particle) override;

    // Degrees.
    float InitRotation = 0.0f;
    float EndRotation = 0.0f;
    // Degrees with the entity's motion and in the sweep, radians in the other two modes.
    float RotationOffset = 0.0f;
    bool RotateWithParentVelocity = false;
    bool RotateTowardsParent = false;
    bool RotateWithVelocity = false;
};

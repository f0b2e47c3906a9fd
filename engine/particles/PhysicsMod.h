#pragma once
#include "particles/ParticleComponent.h"

// Gives each new particle a velocity (along an angle, or away from or towards the emitter's
// centre) and an acceleration, optionally eases its speed over its life, and moves it each update.
class PhysicsMod : public ParticleComponentOf<PhysicsMod> {
public:
    static std::string_view TypeName() { return "PhysicsMod"; }

    // Sets UseEndSpeed whenever the object has "EndSpeed".
    void Read(const rapidjson::Value& object) override;
    // Always writes "EndSpeed".
    void Write(Writer& writer) const override;
    void Spawn(Particle& particle) override;
    void Update(Particle& particle) override;

    float StartSpeed = 0.0f;
    float EndSpeed = 0.0f;
    bool UseEndSpeed = false;
    bool Explode = false;
    bool Implode = false;
    glm::vec2 Acceleration{0.0f};
    // Degrees; the random range starts at Angle and is AngleRange wide.
    float Angle = 0.0f;
    float AngleRange = 0.0f;
};

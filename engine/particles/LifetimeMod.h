#pragma once
#include "particles/ParticleComponent.h"

// Gives each new particle its life: MaxLifetime, or a random life between the two bounds.
class LifetimeMod : public ParticleComponentOf<LifetimeMod> {
public:
    static std::string_view TypeName() { return "LifetimeMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override;
    void Update(Particle&) override {}

    float MaxLifetime = 0.0f;
    float MinLifetime = 0.0f;
    bool Randomize = false;
};

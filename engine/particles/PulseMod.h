#pragma once
#include "particles/ParticleComponent.h"

// Makes particles breathe in and out along their spawn direction, all in step with the clock. It
// makes the emitter's particles follow the entity.
class PulseMod : public ParticleComponentOf<PulseMod> {
public:
    static std::string_view TypeName() { return "PulseMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override;
    void Update(Particle& particle) override;

    // Mean extra distance, and the amplitude of the swing.
    float StartDistance = 0.0f;
    float EndDistance = 0.0f;
    // Seconds per full swing; 0 holds the mean distance.
    float Rate = 1.0f;
};

/*
 * Sets a particle's size at spawn and works it out afresh in each update from the two end sizes
 * and Elapsed(), so a size set elsewhere in between does not last.
 */
#pragma once
#include "particles/ParticleComponent.h"

// Size over the life, from InitSize to EndSize per axis.
class SizeMod : public ParticleComponentOf<SizeMod> {
public:
    static std::string_view TypeName() { return "SizeMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override { particle.size = InitSize; }
    // With the default sizes, Elapsed() at 0.25 gives 50 + (0 - 50) * 0.25 = 37.5 on each axis.
    void Update(Particle& particle) override { particle.size = InitSize + (EndSize - InitSize) * particle.Elapsed(); }

    glm::vec2 InitSize{50.0f, 50.0f};
    glm::vec2 EndSize{0.0f, 0.0f};
};

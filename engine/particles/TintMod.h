#pragma once
#include "particles/ParticleComponent.h"

// Colour over the life, from InitTint to EndTint per channel. The draw takes red, green and blue
// from the tint and the opacity from the particle's alpha.
class TintMod : public ParticleComponentOf<TintMod> {
public:
    static std::string_view TypeName() { return "TintMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override { particle.tint = InitTint; }
    void Update(Particle& particle) override { particle.tint = InitTint + (EndTint - InitTint) * particle.Elapsed(); }

    glm::vec4 InitTint{1.0f};
    glm::vec4 EndTint{1.0f};
};

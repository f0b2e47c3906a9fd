#pragma once
#include "particles/ParticleComponent.h"

// Opacity over the life: from initValue to endValue, or in and out (0 -> 1 at mid-life -> 0).
class AlphaMod : public ParticleComponentOf<AlphaMod> {
public:
    static std::string_view TypeName() { return "AlphaMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override { Update(particle); }
    void Update(Particle& particle) override;

    float initValue = 0.0f;
    float endValue = 0.0f;
    // Kept in the file; has no effect.
    float rate = 0.0f;
    bool FadeInAndOut = false;
};

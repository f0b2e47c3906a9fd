#pragma once
#include "core/Report.h"
#include "particles/ParticleComponent.h"

// Carries the emitter's settings in a particle file: reading it sets the owner's settings, writing
// it writes them. The owner's particle-sprite file is written with the particle file (the emitter
// saves both).
class ParticleSettings : public ParticleComponentOf<ParticleSettings> {
public:
    static std::string_view TypeName() { return "ParticleSettings"; }

    // The placeholder sprite name that a particle file's "Texture" may replace.
    static constexpr std::string_view kTemplateSprite = "TemplateParticleSprite";

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle&) override {}
    void Update(Particle&) override {}

    // The owner's sprite tint (white without an owner).
    glm::vec4 GetTint() const;
    void SetTint(glm::vec4 tint);

    // Writes the owner's sprite settings to its particle-sprite file. False (with one line in
    // `report`) when the name is not a plain file name or the file cannot be saved.
    bool WriteSpriteFile(Report& report) const;
    // The text of the owner's particle-sprite file and its path; false when there is no owner (the
    // reason kept in `report`) or the name is not a plain file name (its line in `report`).
    bool SpriteText(rapidjson::StringBuffer& buffer, std::string& path, Report& report) const;
};

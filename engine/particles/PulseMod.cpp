#include "particles/PulseMod.h"

#include <cmath>

#include "core/Time.h"
#include "particles/ParticleEmitter.h"

void PulseMod::Read(const rapidjson::Value& object) {
    ReadNumber(object, "StartDistance", StartDistance);
    ReadNumber(object, "EndDistance", EndDistance);
    ReadNumber(object, "Rate", Rate);
}

void PulseMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteNumber(writer, "StartDistance", StartDistance);
    WriteNumber(writer, "EndDistance", EndDistance);
    WriteNumber(writer, "Rate", Rate);
}

void PulseMod::Spawn(Particle& particle) {
    if (Owner() != nullptr)
        Owner()->SetFollowParent(true);
    Update(particle);
}

void PulseMod::Update(Particle& particle) {
    constexpr float kPi = 3.14159265358979f;
    // A rate of 0 gives the pulse no period: it holds its mean distance.
    const float swing = Rate != 0.0f ? std::sin((kPi / Rate) * 2.0f * Time::RunTime()) : 0.0f;
    const float extra = StartDistance + EndDistance * swing;
    const glm::vec2 d = particle.spawnPoint;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A particle born on the entity has no direction to pulse along.
    const glm::vec2 n = length > 0.0f ? d / length : glm::vec2(0.0f);
    particle.drawOffset = d + n * (1.0f + extra);
}

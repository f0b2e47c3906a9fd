/*
 * Chooses a particle's life at spawn and stores its settings.
 */
#include "particles/LifetimeMod.h"

#include "core/Random.h"

void LifetimeMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteNumber(writer, "MaxLifetime", MaxLifetime);
    WriteNumber(writer, "MinLifetime", MinLifetime);
    WriteBool(writer, "Randomize", Randomize);
}

void LifetimeMod::Read(const rapidjson::Value& object) {
    ReadNumber(object, "MaxLifetime", MaxLifetime);
    ReadNumber(object, "MinLifetime", MinLifetime);
    ReadBool(object, "Randomize", Randomize);
}

void LifetimeMod::Spawn(Particle& particle) {
    const float life = Randomize ? Random::RangeFloat(MinLifetime, MaxLifetime) : MaxLifetime;
    particle.life = life;
    // AnimationMod::Spawn divides this total into frame times, so a lifetime component has to come
    // before it in the emitter's list to affect the same spawn.
    particle.totalLife = life;
}

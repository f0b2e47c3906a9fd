/*
 * Sets a particle's opacity from the elapsed share of its life, overwriting the previous value,
 * and stores its settings under the keys it reads.
 */
#include "particles/AlphaMod.h"

void AlphaMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteNumber(writer, "initValue", initValue);
    WriteNumber(writer, "endValue", endValue);
    WriteNumber(writer, "rate", rate);
    WriteBool(writer, "FadeInAndOut", FadeInAndOut);
}

void AlphaMod::Read(const rapidjson::Value& object) {
    ReadNumber(object, "initValue", initValue);
    ReadNumber(object, "endValue", endValue);
    ReadNumber(object, "rate", rate);
    ReadBool(object, "FadeInAndOut", FadeInAndOut);
}

void AlphaMod::Update(Particle& particle) {
    if (FadeInAndOut) {
        // 1 at spawn, 0 at death.
        const float left = 1.0f - particle.Elapsed();
        // At a quarter of the life left is 0.75 and alpha 0.5; at three quarters left is 0.25 and
        // alpha 0.5 again.
        particle.alpha = left >= 0.5f ? (1.0f - left) * 2.0f : left * 2.0f;
        return;
    }
    particle.alpha = initValue + (endValue - initValue) * particle.Elapsed();
}

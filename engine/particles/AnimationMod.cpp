#include "particles/AnimationMod.h"

#include "core/Time.h"

void AnimationMod::Write(Writer& writer) const {
    WriteType(writer);
    WriteInteger(writer, "FrameCount", FrameCount);
    WriteInteger(writer, "RepeatNum", RepeatNum);
}

void AnimationMod::Read(const rapidjson::Value& object) {
    ReadInRange(object, "FrameCount", FrameCount, 0, kMaxFrames, Name());
    ReadInRange(object, "RepeatNum", RepeatNum, 0, kMaxRepeats, Name());
}

void AnimationMod::Spawn(Particle& particle) {
    particle.frame = 0;
    // Taken in integers, as wide as needed. No frames or no plays give no frame time (a frame per
    // update) rather than a division by zero.
    const long long plays = (static_cast<long long>(RepeatNum) + 1) * FrameCount;
    frameTime = plays > 0 ? particle.totalLife / static_cast<float>(plays) : 0.0f;
    particle.frameTimer = frameTime;
}

void AnimationMod::Update(Particle& particle) {
    if (particle.frameTimer > 0.0f)
        particle.frameTimer -= Time::EditorDt();
    if (particle.frameTimer > 0.0f)
        return;
    particle.frame += 1;
    if (particle.frame == FrameCount)
        particle.frame = 0;
    particle.frameTimer = frameTime;
}

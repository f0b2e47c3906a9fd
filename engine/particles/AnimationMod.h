#pragma once
#include "particles/ParticleComponent.h"

// Steps the sheet frame on a timer of real time, so that FrameCount frames play RepeatNum + 1
// times over a life. The frame time is worked out at each spawn and shared by the component's
// particles.
class AnimationMod : public ParticleComponentOf<AnimationMod> {
public:
    static std::string_view TypeName() { return "AnimationMod"; }

    void Write(Writer& writer) const override;
    void Read(const rapidjson::Value& object) override;
    void Spawn(Particle& particle) override;
    void Update(Particle& particle) override;

    int FrameCount = 0;
    int RepeatNum = 0;
    float frameTime = 0.0f;
};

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

    // The most frames a sheet holds (4096 x 4096) and the most plays over one life.
    static constexpr int kMaxFrames = 4096 * 4096;
    static constexpr int kMaxRepeats = 1000000;

    int FrameCount = 0;
    int RepeatNum = 0;
    float frameTime = 0.0f;
};

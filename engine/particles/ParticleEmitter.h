#pragma once
#include <string_view>

#include "ecs/Component.h"

// Minimal emitter interface used by the store's wind-down of a destroyed entity: once told to
// destroy itself, the emitter spawns nothing more and queues its entity's destruction as soon as
// no particle is live. The particle pool comes with the particle components.
class ParticleEmitter : public Component {
public:
    explicit ParticleEmitter(unsigned entityId) : Component(entityId) {}

    static std::string_view TypeName() { return "ParticleEmitter"; }
    std::string_view Name() const override { return TypeName(); }
    void Update(float dt) override;
    void Draw() const override {}
    void Init() override {}
    void Shutdown() override {}

    void DestroyOnEmpty();
    bool IsDestroyed() const { return mDestroyed; }
    // Number of live particles.
    unsigned& LiveParticles() { return mLive; }

private:
    unsigned mLive = 0;
    bool mDestroyed = false;
    bool mDestroyQueued = false;
};

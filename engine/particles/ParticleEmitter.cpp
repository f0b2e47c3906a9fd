#include "particles/ParticleEmitter.h"

#include "ecs/ECS.h"

void ParticleEmitter::DestroyOnEmpty() { mDestroyed = true; }

void ParticleEmitter::Update(float dt) {
    (void)dt;
    if (!mDestroyed || mLive != 0 || mDestroyQueued)
        return;
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    mDestroyQueued = true;
    ecs->QueueDestroy(ID());
}

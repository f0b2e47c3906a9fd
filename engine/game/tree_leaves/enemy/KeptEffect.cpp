/*
 * Keeps hold of an effect entity by id and serial, and checks both against the store before
 * touching it, so a reused id is never mistaken for the effect. BuildIdle makes and holds one,
 * SetActive and Emitter work on it while it lasts, and Release ends it.
 */
#include "game/tree_leaves/enemy/KeptEffect.h"

#include "ecs/ECS.h"
#include "game/enemy/EnemyLookup.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWEntityFactory.h"

bool KeptEffect::BuildIdle(ECS& store, std::string_view archetype) {
    Forget();
    if (mLack == Lack::Archetype)
        return false;
    const unsigned id = QWEntityFactory::BuildIdle(&store, archetype).ID();
    ParticleEmitter* emitter = id != 0 ? FindOn<ParticleEmitter>(store, id) : nullptr;
    if (emitter == nullptr) {
        // An id without components counts as a failed archetype, which blocks later builds; a
        // missing emitter does not block them.
        mLack = id == 0 || store.EManager().Components(id).empty() ? Lack::Archetype : Lack::Emitter;
        if (id != 0)
            store.SetToDestroyEntity(id, true);
        return false;
    }
    emitter->setUpdate(false);
    emitter->ReservePool();
    Hold(store, id);
    return true;
}

void KeptEffect::Hold(ECS& store, unsigned id) {
    mId = id;
    mSerial = id != 0 ? store.EManager().Serial(id) : 0;
}

void KeptEffect::SetActive(ECS& store, bool active) const {
    if (mId != 0 && store.EManager().Serial(mId) == mSerial && store.EManager().EntityExists(mId))
        store.EManager().SetEntityState(mId, active);
}

ParticleEmitter* KeptEffect::Emitter(ECS& store) const {
    if (mId == 0 || store.EManager().Serial(mId) != mSerial || store.EntityIsDestroyed(mId))
        return nullptr;
    ParticleEmitter* emitter = FindOn<ParticleEmitter>(store, mId);
    return emitter != nullptr && !emitter->IsDestroyed() ? emitter : nullptr;
}

void KeptEffect::Release(ECS* store) {
    ParticleEmitter* emitter = store != nullptr ? Emitter(*store) : nullptr;
    // BuildIdle turned updating off, so an emitter that updates has been restarted and may still
    // have particles to finish.
    if (emitter != nullptr && emitter->shouldUpdate())
        emitter->DestroyOnDone();
    else if (emitter != nullptr)
        store->QueueDestroy(mId);
    Forget();
}

#include "game/level/NamedEntity.h"

#include "ecs/ECS.h"

unsigned NamedEntity::Find(ECS& ecs) {
    const EntityManager& entities = ecs.EManager();
    const bool sameStore = &ecs == mStore && ecs.Serial() == mStoreSerial;
    const bool known = sameStore && mId != 0 && entities.EntityExists(mId) && entities.Serial(mId) == mSerial;
    if (known)
        return mId;
    // One that was known and is gone is looked for again at once (a restart may re-spawn it).
    if (sameStore && mId == 0 && --mRetry > 0)
        return 0;
    mStore = &ecs;
    mStoreSerial = ecs.Serial();
    mId = entities.GetIDByName(mName);
    mSerial = entities.Serial(mId);
    mRetry = kRetryFrames;
    return mId;
}

void NamedEntity::Remember(ECS& ecs, unsigned id) {
    mStore = &ecs;
    mStoreSerial = ecs.Serial();
    mId = id;
    mSerial = ecs.EManager().Serial(id);
    mRetry = kRetryFrames;
}

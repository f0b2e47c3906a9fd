/*
 * Holds a stagger value still for a delay, then lets it decay. Each call of the virtual PoolCurr
 * restarts the delay, including those made by Lose, GetPoolCurr and BarCurrent, so the decay
 * itself must use the qualified Pool::PoolCurr.
 */
#include "game/pools/StaggerPool.h"

#include "core/Time.h"

StaggerPool& StaggerPool::operator=(const StaggerPool& other) {
    if (this != &other) {
        Pool::operator=(other);
        mDelayTimer = 0.0f;
        mDelay = other.mDelay;
        mRate = other.mRate;
    }
    return *this;
}

void StaggerPool::Read(rapidjson::Value& object) {
    Pool::Read(object);
    ReadFloat(object, "Delay", mDelay);
    ReadFloat(object, "Rate", mRate);
}

void StaggerPool::WriteOwnKeys(PrettyWriter& writer) const {
    WriteFloat(writer, "Delay", mDelay);
    WriteFloat(writer, "Rate", mRate);
}

void StaggerPool::onInit() {
    mDelayTimer = mDelay;
    Current() = 1.0f;
}

void StaggerPool::onUpdate(float dt) {
    (void)dt;
    if (mDelayTimer > 0.0f) {
        // The update that uses up the delay does not decay yet: with a delay of 0.1 and steps of
        // 0.04, three updates wait and the fourth decays.
        mDelayTimer -= Time::DeltaTime();
        return;
    }
    // Not clamped here: the next PoolCurr() clamps.
    Current() = Pool::PoolCurr() - Time::DeltaTime() * mRate;
}

float& StaggerPool::PoolCurr() {
    mDelayTimer = mDelay;
    return Pool::PoolCurr();
}

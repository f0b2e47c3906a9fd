#include "game/QWBarrierManager.h"

#include "core/EventList.h"

void QWBarrierManager::Init() {
    if (!EventList::BarrierTriggered().HasCallback("ActivateBarrierGroup", this))
        EventList::BarrierTriggered().SubscribeMethod<&QWBarrierManager::ActivateBarrierGroup>(this, "ActivateBarrierGroup");
    if (!EventList::RestartMainGameEvent().HasCallback("ResetActiveBarrierGroup", this))
        EventList::RestartMainGameEvent().SubscribeMethod<&QWBarrierManager::ResetActiveBarrierGroup>(
            this, "ResetActiveBarrierGroup");
}

void QWBarrierManager::Update() {}

void QWBarrierManager::Shutdown() {
    EventList::BarrierTriggered().Unsubscribe("ActivateBarrierGroup", this);
    EventList::RestartMainGameEvent().Unsubscribe("ResetActiveBarrierGroup", this);
    mActiveGroup = -1;
}

void QWBarrierManager::ActivateBarrierGroup(int id) {
    mActiveGroup = id;
    EventList::RoomStartEvent().Invoke(id);
}

void QWBarrierManager::DeactivateBarrierGroup(int id) {
    if (mActiveGroup == -1 || mActiveGroup != id)
        return;
    mActiveGroup = -1;
    EventList::RoomFinishEvent().Invoke(id);
}

void QWBarrierManager::ResetActiveBarrierGroup(int) {
    if (mActiveGroup == -1)
        return;
    const int id = mActiveGroup;
    mActiveGroup = -1;
    EventList::RoomFinishEvent().Invoke(id);
}

#include "core/EventList.h"

#include <cmath>

Action<int> EventList::playerWinEvent;
Action<int> EventList::restartMainGame;
Action<int> EventList::stopMainGame;
Action<int> EventList::startMainGame;
Action<int> EventList::playerReloadFinish;
Action<int> EventList::roomStart;
Action<int> EventList::roomFinish;
Action<int> EventList::levelFinish;
Action<int> EventList::pauseGame;
Action<int> EventList::resumeGame;
Action<int> EventList::reloadSuccess;
Action<int> EventList::reloadFail;
Action<int> EventList::reloadPass;
Action<int> EventList::enemyDefeated;
Action<int> EventList::barrierTriggered;

namespace {
// Constant-initialised: a table installed while libraries load is never overwritten.
const EventList::HubHandler* sHub = nullptr;
size_t sHubCount = 0;
} // namespace

EventList& EventList::Instance() {
    static EventList instance;
    return instance;
}

int AngleToDirection16(float degrees) {
    if (degrees > 0.0f)
        return static_cast<int>((std::fabs(degrees - 180.0f) + 11.25f) / 22.5f);
    return 8 + static_cast<int>((std::fabs(degrees) + 11.25f) / 22.5f);
}

void EventList::InstallHub(const HubHandler* handlers, size_t count) {
    sHub = handlers;
    sHubCount = handlers != nullptr ? count : 0;
}

void EventList::Init() {
    for (size_t i = 0; i < sHubCount; ++i)
        sHub[i].event().Subscribe(sHub[i].handler, sHub[i].name);
}

void EventList::Shutdown() {
    for (size_t i = 0; i < sHubCount; ++i)
        sHub[i].event().Unsubscribe(sHub[i].name);
}

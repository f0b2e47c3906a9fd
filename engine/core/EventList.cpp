/*
 * Defines the storage of the game-flow events and ties the hub's handlers to them. Init subscribes
 * each handler of the table to its event under its name, and Shutdown removes the handlers by the
 * same names, so the table must stay in place in between. Without a table both do nothing.
 */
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

constinit Slot<const EventList::Hub> EventList::hub{"event hub"};

EventList& EventList::Instance() {
    static EventList instance;
    return instance;
}

int AngleToDirection16(float degrees) {
    // Adding half a sector before the truncating division rounds to the nearest one: 90 gives (90
    // + 11.25) / 22.5 = 4.5, so 4. Zero takes the second branch, 8 + 0.
    if (degrees > 0.0f)
        return static_cast<int>((std::fabs(degrees - 180.0f) + 11.25f) / 22.5f);
    return 8 + static_cast<int>((std::fabs(degrees) + 11.25f) / 22.5f);
}

void EventList::Init() {
    if (const Hub* handlers = hub.Get())
        for (size_t i = 0; i < handlers->count; ++i)
            handlers->handlers[i].event().Subscribe(handlers->handlers[i].handler, handlers->handlers[i].name);
}

void EventList::Shutdown() {
    if (const Hub* handlers = hub.Get())
        for (size_t i = 0; i < handlers->count; ++i)
            handlers->handlers[i].event().Unsubscribe(handlers->handlers[i].name);
}

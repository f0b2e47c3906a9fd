#include "core/EventList.h"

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

EventList& EventList::Instance() {
    static EventList instance;
    return instance;
}

void EventList::Init() {}

void EventList::Shutdown() {}

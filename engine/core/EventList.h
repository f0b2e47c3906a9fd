#pragma once
#include <cstddef>

#include "core/Action.h"
#include "core/Slot.h"

// The game-flow events: global events through which modules, components and behaviour-tree nodes
// announce pause, resume, restart, stop, level and room changes and barrier triggers.
class EventList {
public:
    static EventList& Instance();
    EventList& operator=(const EventList&) { return *this; }

    // The hub's own handlers are subscribed here, before any module loads, and removed again
    // first thing at shut-down.
    static void Init();
    static void Shutdown();

    // One of the hub's handlers: the event, the name it subscribes under and what it does.
    struct HubHandler {
        Action<int>& (*event)();
        const char* name;
        void (*handler)(int);
    };
    struct Hub {
        const HubHandler* handlers;
        size_t count;
    };
    // The hub's handlers (the game flow's). Without them Init subscribes nothing.
    static Slot<const Hub> hub;

    static Action<int>& PlayerWinEvent() { return playerWinEvent; }
    static Action<int>& RestartMainGameEvent() { return restartMainGame; }
    static Action<int>& StopMainGameEvent() { return stopMainGame; }
    static Action<int>& StartMainGameEvent() { return startMainGame; }
    static Action<int>& PlayerReloadFinish() { return playerReloadFinish; }
    static Action<int>& RoomStartEvent() { return roomStart; }
    static Action<int>& RoomFinishEvent() { return roomFinish; }
    static Action<int>& LevelFinishEvent() { return levelFinish; }
    static Action<int>& PauseGameEvent() { return pauseGame; }
    static Action<int>& ResumeGameEvent() { return resumeGame; }
    static Action<int>& PlayerReloadSuccessEvent() { return reloadSuccess; }
    static Action<int>& PlayerReloadFailEvent() { return reloadFail; }
    static Action<int>& PlayerReloadPassEvent() { return reloadPass; }
    static Action<int>& EnemyDefeated() { return enemyDefeated; }
    static Action<int>& BarrierTriggered() { return barrierTriggered; }

private:
    EventList() = default;
    ~EventList() {}

    static Action<int> playerWinEvent;
    static Action<int> restartMainGame;
    static Action<int> stopMainGame;
    static Action<int> startMainGame;
    static Action<int> playerReloadFinish;
    static Action<int> roomStart;
    static Action<int> roomFinish;
    static Action<int> levelFinish;
    static Action<int> pauseGame;
    static Action<int> resumeGame;
    static Action<int> reloadSuccess;
    static Action<int> reloadFail;
    static Action<int> reloadPass;
    static Action<int> enemyDefeated;
    static Action<int> barrierTriggered;
};

// The sixteenth of the circle an angle in degrees falls in, sectors of 22.5 degrees centred on
// multiples of 22.5: 180 gives 0, 90 gives 4, 0 gives 8, -90 gives 12, -180 gives 16.
int AngleToDirection16(float degrees);

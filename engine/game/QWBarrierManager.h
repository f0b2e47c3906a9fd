#pragma once
#include <string>

#include "core/Module.h"

// The arenas of a level. An arena closes when its trap is triggered (the room's fight starts) and
// opens again once won or when the game restarts (the room is finished); the level's music follows
// through EventList::roomStart and roomFinish.
class QWBarrierManager : public Module {
public:
    static std::string Name() { return "QWBarrierManager"; }

    // Subscribes "ActivateBarrierGroup" to the barrier-triggered event and "ResetActiveBarrierGroup"
    // to the restart event.
    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Arena start: the group becomes the active one and the room's fight starts.
    void ActivateBarrierGroup(int id);
    // Arena end: when `id` is the active group, no group is active any more and the room is finished.
    void DeactivateBarrierGroup(int id);
    // Restart: the active arena, if any, opens again and its room is finished.
    void ResetActiveBarrierGroup(int);

    int ActiveGroup() const { return mActiveGroup; }

private:
    int mActiveGroup = -1;
};

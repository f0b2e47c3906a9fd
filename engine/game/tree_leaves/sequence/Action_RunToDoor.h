#pragma once
#include <cstdint>
#include <vector>

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "core/QWControlsManager.h"

class Collider;
class ECS;

// Runs the player to the nearest exit door during a cut-scene: the move towards it is forced until
// the door's collider reports a contact. While it is subscribed, a finished level ends the current
// cut-scene. A layer without exit doors fails on every tick and forces nothing.
struct Action_RunToDoor : PlayerLeaf {
    unsigned mTargetDoor = 0;
    QWControlsManager::InputAction mForcedAction = QWControlsManager::MoveLeft;
    bool mStarted = false;
    bool mRunning = true;

    ~Action_RunToDoor() override;

    void Init() override {}
    BranchStatus Tick() override;
    // Lets go of "EndCutscene" and, while it is still held, of "EndRun" on the door's collider.
    void Shutdown() override;
    std::string_view GetName() const override { return "Action_RunToDoor"; }

    // The door's collider reported a contact: the forced move ends.
    void EndRun(Collider* other);
    // The level finished: no cut-scene is current any more, and it has played.
    void EndCutscene(int);

private:
    // The nearest door along x (the first in the door manager's order on a tie); false without one.
    bool ChooseDoor(ECS& store, float playerX);
    // The target door's collider while the door it was subscribed on still exists; null otherwise.
    Collider* DoorCollider() const;
    void DropEndRun();
    void DropSubscriptions();

    // The door's store and the door's serial when "EndRun" was subscribed: a door destroyed since (its
    // id possibly reused) is never touched.
    uint64_t mStoreSerial = 0;
    unsigned mDoorSerial = 0;
    bool mEndRunHeld = false;
    bool mEndCutsceneHeld = false;
    std::vector<unsigned> mDoorIds;
};

/*
 * Drives a forced walk to a door across ticks. The first successful tick picks the door, forces
 * the move and subscribes two handlers; later ticks only read mRunning, which the contact handler
 * clears between them. The tick after the contact drops that subscription and succeeds. The
 * level-finish subscription outlives this success and stays until Shutdown or the destructor,
 * because the level may finish after the leaf is done.
 */
#include "game/tree_leaves/sequence/Action_RunToDoor.h"

#include <cmath>

#include "core/EventList.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWCutsceneManager.h"
#include "game/level/BehaviourExitDoor.h"
#include "world/Collider.h"

namespace {

template <class T>
T* ComponentIn(ECS& store, unsigned id) {
    auto* manager = store.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

Action_RunToDoor::~Action_RunToDoor() { DropSubscriptions(); }

// Compares distances along x only: with the player at 10 and doors at 4 and 15, the distances are
// 6 and 5, so the door at 15 wins. Doors lacking a Transform or a Collider are passed over, which
// lets Tick use both parts of the chosen door unchecked.
bool Action_RunToDoor::ChooseDoor(ECS& store, float playerX) {
    auto* doors = store.FindComponentManager<BehaviourExitDoor>();
    if (doors == nullptr || doors->Size() == 0)
        return false;
    doors->CollectIds(mDoorIds);
    bool found = false;
    float nearest = 0.0f;
    for (unsigned id : mDoorIds) {
        Transform* transform = ComponentIn<Transform>(store, id);
        if (transform == nullptr || ComponentIn<Collider>(store, id) == nullptr) {
            mMissing.Report(*this, "exit door with a Transform and a Collider");
            continue;
        }
        const float distance = std::fabs(transform->Translation().x - playerX);
        if (!found || distance < nearest) {
            found = true;
            nearest = distance;
            mTargetDoor = id;
        }
    }
    return found;
}

BranchStatus Action_RunToDoor::Tick() {
    if (!mStarted) {
        PlayerParts parts;
        // Nothing is forced or subscribed yet and mStarted is still false, so the next tick tries
        // the whole setup again.
        if (!Resolve(0, parts))
            return mStatus = BranchStatus::Success;
        ECS* store = BranchContext::StoreOf(*this);
        const float playerX = parts.transform->Translation().x;
        // Without a door the cut-scene cannot end here: every tick fails until one exists.
        if (store == nullptr || !ChooseDoor(*store, playerX))
            return mStatus = BranchStatus::Failure;
        const float doorX = ComponentIn<Transform>(*store, mTargetDoor)->Translation().x;
        // A player at 10 and a door at 15 give MoveRight; equal positions give MoveLeft. The
        // choice is kept so that EndRun releases the same action.
        mForcedAction = playerX < doorX ? QWControlsManager::MoveRight : QWControlsManager::MoveLeft;
        if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
            cutscenes->ForceAction(mForcedAction, QWCutsceneManager::Down);
        mStoreSerial = store->Serial();
        mDoorSerial = store->EManager().Serial(mTargetDoor);
        ComponentIn<Collider>(*store, mTargetDoor)
            ->CollisionEvent()
            .SubscribeMethod<&Action_RunToDoor::EndRun>(this, "EndRun");
        mEndRunHeld = true;
        EventList::LevelFinishEvent().SubscribeMethod<&Action_RunToDoor::EndCutscene>(this, "EndCutscene");
        mEndCutsceneHeld = true;
        mStarted = true;
    }
    if (mRunning)
        return mStatus = BranchStatus::Running;
    // Unsubscribing waits for this tick, so EndRun does not change the event that is calling it.
    DropEndRun();
    return mStatus = BranchStatus::Success;
}

void Action_RunToDoor::EndRun(Collider*) {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->ReleaseAction(mForcedAction, QWCutsceneManager::Down);
    mRunning = false;
}

void Action_RunToDoor::EndCutscene(int) {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->FinishCutscene();
}

Collider* Action_RunToDoor::DoorCollider() const {
    ECS* store = ECS::FromSerial(mStoreSerial);
    // An id alone does not identify the door: if id 7 is destroyed and given to another entity,
    // the serials differ and the result is null.
    if (store == nullptr || !store->EManager().EntityExists(mTargetDoor) ||
        store->EManager().Serial(mTargetDoor) != mDoorSerial)
        return nullptr;
    return ComponentIn<Collider>(*store, mTargetDoor);
}

void Action_RunToDoor::DropEndRun() {
    if (!mEndRunHeld)
        return;
    mEndRunHeld = false;
    if (Collider* collider = DoorCollider())
        collider->CollisionEvent().Unsubscribe("EndRun", this);
}

void Action_RunToDoor::DropSubscriptions() {
    // Each flag is cleared as its subscription goes, so the destructor can repeat what Shutdown
    // already did without unsubscribing twice.
    if (mEndCutsceneHeld) {
        mEndCutsceneHeld = false;
        EventList::LevelFinishEvent().Unsubscribe("EndCutscene", this);
    }
    DropEndRun();
}

void Action_RunToDoor::Shutdown() { DropSubscriptions(); }

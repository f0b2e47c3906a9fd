/*
 * Keeps a table of checkpoints by id and, when the restart event fires, puts the player at the one
 * marked last or at the default position. AddCheckpoint fills the table, SetCheckpointAsReached
 * picks the entry a restart uses, and RestartToCheckpoint reads it back. The table holds entity
 * ids rather than positions, so a checkpoint's place is read from its Transform at restart time.
 * Init ties the handler to the event and Shutdown unties it; the debug key in Update goes through
 * the same event.
 */
#include "game/QWCheckpointManager.h"

#include "core/EventList.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/level/BehaviourCheckpoint.h"
#include "game/player/BehaviourPlayer.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

constexpr std::string_view kRestartCallback = "RestartToCheckpoint";

// A missing component manager and a missing component both come back as null, so callers need one
// test.
template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

void QWCheckpointManager::Init() {
    // The scene manager calls Init again for every package without a main-game layer: one handler only.
    if (!EventList::RestartMainGameEvent().HasCallback(kRestartCallback, this))
        EventList::RestartMainGameEvent().SubscribeMethod<&QWCheckpointManager::RestartToCheckpoint>(this,
                                                                                                     kRestartCallback);
    // These resets run on every Init, also when the handler was already subscribed. The checkpoint
    // table, the last checkpoint and mRuneflareUses keep their values.
    mLastElement = 0;
    mAllElementsUnlocked = false;
    mIntroductionSeen = false;
    mLastHealth = -1.0f;
    mLastMana = -1.0f;
}

void QWCheckpointManager::Update() {
    auto* options = QWEngine::Instance().Get<QWOptions>();
    if (options != nullptr && options->debugOn && Input::KeyPressed(kRestartKey, -1))
        EventList::RestartMainGameEvent().Invoke(1);
}

void QWCheckpointManager::Shutdown() { EventList::RestartMainGameEvent().Unsubscribe(kRestartCallback, this); }

void QWCheckpointManager::AddCheckpoint(int id, BehaviourCheckpoint& checkpoint) {
    mCheckpoints[id].entity = checkpoint.ID();
    checkpoint.CheckpointID() = id;
}

bool QWCheckpointManager::CheckpointReached(int id) const {
    auto found = mCheckpoints.find(id);
    return found != mCheckpoints.end() && found->second.reached;
}

void QWCheckpointManager::SetCheckpointAsReached(int id) {
    auto found = mCheckpoints.find(id);
    // An unknown id must not become the last checkpoint, because a restart would then find no
    // entry and move nobody. Ids are not compared for progress: reaching 3 and then 1 makes a
    // restart go to 1.
    if (found == mCheckpoints.end())
        return;
    found->second.reached = true;
    mLastCheckpoint = id;
}

void QWCheckpointManager::ClearCheckpoints() {
    mCheckpoints.clear();
    mDefaultCheckpoint = glm::vec2(0.0f, 0.0f);
    mLastCheckpoint = -1;
}

bool QWCheckpointManager::HoldsEntity(unsigned entity) const {
    for (const auto& [id, checkpoint] : mCheckpoints)
        if (checkpoint.entity == entity)
            return true;
    return false;
}

void QWCheckpointManager::RestartToCheckpoint(int) {
    // An id of -1 selects the default position, so the failed lookup does not matter then. Any
    // other id without an entry ends the restart before the player is touched.
    glm::vec2 target = mDefaultCheckpoint;
    const bool toCheckpoint = mLastCheckpoint != -1;
    auto found = mCheckpoints.find(mLastCheckpoint);
    if (toCheckpoint && found == mCheckpoints.end()) {
        Log::Line() << "Attempted to restart to checkpoint " << mLastCheckpoint << " which does not exist";
        return;
    }
    QWSceneManager* scenes = QWSceneManager::Instance();
    Scene* field = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    if (field == nullptr)
        return;
    ECS& ecs = *field->GetECS();
    const unsigned player = ecs.EManager().GetIDByName("Player");
    auto* playerTransform = player != 0 ? Find<Transform>(ecs, player) : nullptr;
    if (player == 0) {
        Log::Line() << "Restart to checkpoint: the main-game layer has no \"Player\"; nobody is moved";
        return;
    }
    // Both Transforms are checked before the element is set, so a failed checkpoint restart
    // changes nothing. On the default path a player without a Transform still gets its element and
    // only the move is skipped.
    if (toCheckpoint) {
        auto* marker = Find<Transform>(ecs, found->second.entity);
        if (playerTransform == nullptr || marker == nullptr) {
            Log::Line() << "Restart to checkpoint " << mLastCheckpoint
                        << ": the player or the checkpoint has no Transform; nobody is moved";
            return;
        }
        target = glm::vec2(marker->Translation().x, marker->Translation().y);
    }
    // The range is tested before the cast, so a stored number outside Powerless to Flare gives
    // Powerless.
    if (auto* behaviour = Find<BehaviourPlayer>(ecs, player))
        behaviour->SetElement(mLastElement >= BehaviourUnit::Powerless && mLastElement <= BehaviourUnit::Flare
                                  ? static_cast<BehaviourUnit::Elements>(mLastElement)
                                  : BehaviourUnit::Powerless);
    else
        Log::Line() << "Restart to checkpoint: \"Player\" has no BehaviourPlayer; its element stays";
    if (playerTransform != nullptr)
        playerTransform->Translation() = vector2D(target.x, target.y);
}

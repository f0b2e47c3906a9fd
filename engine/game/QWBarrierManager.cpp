/*
 * Runs the arena fights of the main-game layer: a trigger event closes a group's barriers, and
 * they open again once its list of enemies is empty. Barriers and enemy sections are filed under a
 * group id beforehand; ActivateBarrierGroup then makes one group active and collects the enemies
 * whose boxes touch its sections. Update holds enemies at the section edges, drops those that are
 * gone or outside, and ends the fight when none remain. Entities are kept by id and looked up
 * again at each use, and an active group of -1 means that no fight is on.
 */
#include "game/QWBarrierManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/QWSound.h"
#include "core/EventList.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/barriers/BehaviourMapModifier.h"
#include "game/barriers/BehaviourTrapBarrier.h"
#include "game/barriers/TriggerArea.h"
#include "game/enemy/BehaviourEnemy.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "world/Physics.h"

namespace {

constexpr std::string_view kActivateCallback = "ActivateBarrierGroup";
constexpr std::string_view kResetCallback = "ResetActiveBarrierGroup";

using BehaviourSupport::Find;

// The live store of the main-game layer, or null.
ECS* MainGame() {
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    Scene* layer = scenes != nullptr ? scenes->GetScene("Main Game") : nullptr;
    return layer != nullptr ? layer->GetECS() : nullptr;
}

void RefuseId(int id) {
    Log::Line() << "Tried to add a barrier of ID " << id << ". Invalid becsause it is less than 0";
}

void PostMusic(const char* event) { QWSound::PostEvent(event, QWSound::UniversalGOID()); }

// A move longer than this in one frame is a placement (a spawn, a restart), not a step; for an enemy
// an arena counts, every move that begins inside is a step.
constexpr float kLongestStep = 64.0f;
// No distance is greater than infinity, so with this limit CrossesEdge turns no step away for its
// length.
constexpr float kAnyStep = std::numeric_limits<float>::infinity();

// Looks at x alone and takes a body by its centre, edges included: with centre 100 and width 200,
// x from 0 to 200 is inside. EnemyInBarrierGroup tests the whole box instead.
bool Inside(const QWBarrierManager::EnemySection& section, const vector2D& at) {
    return std::abs(at.x - section.centre.x) <= section.size.x / 2;
}

// Whether a step from `from` to `to`, no longer than `longest`, takes a centre across the section's
// left or right edge while it stands at the section's height.
bool CrossesEdge(const QWBarrierManager::EnemySection& section, const vector2D& from, const vector2D& to,
                 float longest = kLongestStep) {
    if (std::abs(to.x - from.x) > longest)
        return false;
    const float bottom = section.centre.y - section.size.y / 2, top = section.centre.y + section.size.y / 2;
    // Height is tested at the end of the step only, so a body passing over or under the section is
    // not stopped.
    if (to.y < bottom || to.y > top)
        return false;
    // With edges at 0 and 200, a step from 190 to 210 crosses, and so does one from 210 to 190; a
    // step from 190 to 195 does not.
    return Inside(section, from) != Inside(section, to);
}

} // namespace

// The name carries the id, as in "RemoveEnemy12FromBarrierGroup" for enemy 12. Activation and
// reset both build it here, because unsubscribing needs the very name used to subscribe.
std::string QWBarrierManager::RemoveCallbackName(unsigned enemyId) {
    return "RemoveEnemy" + std::to_string(enemyId) + "FromBarrierGroup";
}

// Each subscription is made only if it is not there yet, so a second Init does not make one
// trigger run its handler twice.
void QWBarrierManager::Init() {
    if (!EventList::BarrierTriggered().HasCallback(kActivateCallback, this))
        EventList::BarrierTriggered().SubscribeMethod<&QWBarrierManager::ActivateBarrierGroup>(this, kActivateCallback);
    if (!EventList::RestartMainGameEvent().HasCallback(kResetCallback, this))
        EventList::RestartMainGameEvent().SubscribeMethod<&QWBarrierManager::ResetActiveBarrierGroup>(this,
                                                                                                      kResetCallback);
}

void QWBarrierManager::Update() {
    // Comes before the test for an active group, because section edges hold enemies even while no
    // fight is on.
    HoldEnemiesAtEdges();
    if (mActiveGroup == -1)
        return;
    auto found = mBarrierGroups.find(mActiveGroup);
    if (found == mBarrierGroups.end())
        return;
    // Must run before ForgetEnemiesOutside: an enemy thrown out of its section is first put back
    // on the edge, where its box still touches. In the other order it would be dropped from the
    // list, and the barriers could open with it still alive.
    KeepEnemiesInside(found->second);
    ForgetEnemiesOutside(found->second);
    // Also true for a group that collected nobody when it was activated; its barriers open again
    // at the next update.
    if (found->second.enemies.empty())
        DeactivateBarrierGroup(mActiveGroup);
}

void QWBarrierManager::ForgetEnemiesOutside(BarrierGroup& group) {
    ECS* ecs = MainGame();
    if (ecs == nullptr || group.enemies.empty())
        return;
    auto* enemies = ecs->FindComponentManager<BehaviourEnemy>();
    // An enemy whose behaviour no longer exists is dropped here even when no death event took it
    // off the list; a stale id would otherwise keep the barriers closed.
    std::erase_if(group.enemies, [&](unsigned id) {
        BehaviourEnemy* enemy = enemies != nullptr ? enemies->Find(id) : nullptr;
        return enemy == nullptr || !EnemyInBarrierGroup(*enemy, mActiveGroup);
    });
}

void QWBarrierManager::KeepEnemiesInside(BarrierGroup& group) {
    ECS* ecs = MainGame();
    if (ecs == nullptr || group.enemies.empty())
        return;
    auto* bodies = ecs->FindComponentManager<Physics>();
    auto* transforms = ecs->FindComponentManager<Transform>();
    if (bodies == nullptr || transforms == nullptr)
        return;
    for (unsigned id : group.enemies) {
        Physics* body = bodies->Find(id);
        Transform* at = transforms->Find(id);
        if (body == nullptr || at == nullptr)
            continue;
        // However long the step (a knock-back may carry a body across a beam in one frame), one that
        // began inside a section ends on its edge.
        for (const EnemySection& section : group.enemySections) {
            if (!CrossesEdge(section, body->OldTranslation(), at->Translation(), kAnyStep) ||
                !Inside(section, body->OldTranslation()))
                continue;
            const float left = section.centre.x - section.size.x / 2, right = section.centre.x + section.size.x / 2;
            // With edges at 0 and 200, a step from 190 to 300 ends at 200. That still counts as
            // inside, so the next step outwards is caught too.
            at->Translation().x = std::clamp(at->Translation().x, left, right);
            // The old position follows, so the remaining sections of this loop see a sideways step
            // of zero and no crossing.
            body->OldTranslation().x = at->Translation().x;
            body->Velocity().x = 0.0f;
        }
    }
}

void QWBarrierManager::HoldEnemiesAtEdges() {
    if (mBarrierGroups.empty())
        return;
    auto* scenes = QWEngine::Instance().Get<QWSceneManager>();
    ECS* ecs = scenes != nullptr ? scenes->FirstMainGameStore() : nullptr;
    if (ecs == nullptr)
        return;
    auto* enemies = ecs->FindComponentManager<BehaviourEnemy>();
    auto* bodies = ecs->FindComponentManager<Physics>();
    auto* transforms = ecs->FindComponentManager<Transform>();
    if (enemies == nullptr || bodies == nullptr || transforms == nullptr)
        return;
    enemies->ForEachId([&](unsigned id) {
        Physics* body = bodies->Find(id);
        Transform* at = transforms->Find(id);
        if (body == nullptr || at == nullptr)
            return;
        // Goes through every group, active or not, and stops steps in both directions: enemies
        // outside a section cannot walk in either.
        for (const auto& entry : mBarrierGroups)
            for (const EnemySection& section : entry.second.enemySections)
                if (CrossesEdge(section, body->OldTranslation(), at->Translation())) {
                    // Only x is taken back, so a fall or jump goes on. Old and new x are now
                    // equal, so no further section reports a crossing and the velocity is turned
                    // round at most once per call.
                    at->Translation().x = body->OldTranslation().x;
                    body->Velocity().x = -body->Velocity().x;
                }
    });
}

void QWBarrierManager::Shutdown() {
    EventList::BarrierTriggered().Unsubscribe(kActivateCallback, this);
    EventList::RestartMainGameEvent().Unsubscribe(kResetCallback, this);
    mActiveGroup = -1;
}

void QWBarrierManager::AddBarrier(Entity barrier) {
    ECS* ecs = barrier.Parent();
    auto* trap = ecs != nullptr ? Find<BehaviourTrapBarrier>(*ecs, barrier.ID()) : nullptr;
    if (trap == nullptr) {
        Log::Line() << "Tried to add entity " << barrier.ID() << " as a barrier, but it has no BehaviourTrapBarrier";
        return;
    }
    const int id = trap->GetBarrierGroup();
    if (id < 0) {
        RefuseId(id);
        return;
    }
    // The first barrier or section filed under an id creates its group. Since negative ids are
    // refused above, -1 can never name a real group.
    mBarrierGroups[id].barriers.push_back(barrier.ID());
}

void QWBarrierManager::AddEnemySection(glm::vec2 centre, glm::vec2 size, int id) {
    if (id < 0) {
        RefuseId(id);
        return;
    }
    mBarrierGroups[id].enemySections.push_back({centre, size});
}

void QWBarrierManager::ClearBarriers() {
    mBarrierGroups.clear();
    // The active id would otherwise point to a group that has just been removed. No barrier is
    // opened and no music changes here.
    mActiveGroup = -1;
}

void QWBarrierManager::ActivateBarrierGroup(int id) {
    auto found = mBarrierGroups.find(id);
    if (found == mBarrierGroups.end()) {
        Log::Line() << "Tried to activate barrier group of ID: " << id << ", but no barrier group exists";
        return;
    }
    BarrierGroup& group = found->second;
    ECS* ecs = MainGame();
    if (ecs != nullptr)
        for (unsigned barrier : group.barriers)
            if (auto* trap = Find<BehaviourTrapBarrier>(*ecs, barrier))
                trap->CloseBarrier();
    // Set even when the layer has no store; the list of enemies then gains nothing.
    mActiveGroup = id;
    if (ecs != nullptr) {
        if (auto* enemies = ecs->FindComponentManager<BehaviourEnemy>()) {
            std::vector<unsigned> ids;
            enemies->CollectIds(ids);
            for (unsigned enemyId : ids) {
                BehaviourEnemy* enemy = enemies->Find(enemyId);
                if (enemy == nullptr || !EnemyInBarrierGroup(*enemy, id))
                    continue;
                const std::string name = RemoveCallbackName(enemyId);
                // The event may still hold the handler from an earlier activation of the group,
                // since DeactivateBarrierGroup leaves it in place.
                if (!enemy->DeathEvent().HasCallback(name, this))
                    enemy->DeathEvent().SubscribeMethod<&QWBarrierManager::RemoveMeFromBarrierGroup>(this, name);
                // A group triggered twice collects each enemy once: a second copy of an id would never
                // leave the list, and the arena would stay closed for good.
                if (std::find(group.enemies.begin(), group.enemies.end(), enemyId) == group.enemies.end())
                    group.enemies.push_back(enemyId);
            }
        }
    }
    PostMusic("TO_BATTLE_BGM");
}

// True when the enemy's box overlaps or just touches one of the group's sections. With edges at 0
// and 200, a box 20 wide centred at x 210 reaches back to 200 and counts, although its centre is
// outside.
bool QWBarrierManager::EnemyInBarrierGroup(BehaviourEnemy& enemy, int id) {
    auto found = mBarrierGroups.find(id);
    if (found == mBarrierGroups.end()) {
        Log::Line() << "Tried to check if enemy w/ ID: " << enemy.ID() << " was in barrier group of ID " << id
                    << ", but barrier group does not exist";
        return false;
    }
    auto* transform = enemy.FindComponent<Transform>();
    if (transform == nullptr)
        return false;
    // A body turned to face left has a negative x scale; its box is as wide either way.
    const float px = transform->Translation().x, py = transform->Translation().y;
    const float sx = std::abs(transform->Scale().x), sy = std::abs(transform->Scale().y);
    for (const EnemySection& section : found->second.enemySections) {
        const float w = section.size.x, h = section.size.y;
        if (px + sx / 2 >= section.centre.x - w / 2 && px - sx / 2 <= section.centre.x + w / 2 &&
            py + sy / 2 >= section.centre.y - h / 2 && py - sy / 2 <= section.centre.y + h / 2)
            return true;
    }
    return false;
}

void QWBarrierManager::RemoveMeFromBarrierGroup(int entityId) {
    // The sign is checked before the casts below, which would turn a negative id into a large
    // unsigned one.
    if (mActiveGroup == -1 || entityId <= 0)
        return;
    auto found = mBarrierGroups.find(mActiveGroup);
    ECS* ecs = MainGame();
    if (found == mBarrierGroups.end() || ecs == nullptr ||
        Find<BehaviourEnemy>(*ecs, static_cast<unsigned>(entityId)) == nullptr)
        return;
    auto& enemies = found->second.enemies;
    auto at = std::find(enemies.begin(), enemies.end(), static_cast<unsigned>(entityId));
    // Only the list changes here; the next Update finds it empty and opens the barriers. One erase
    // is enough because activation adds each id once.
    if (at != enemies.end())
        enemies.erase(at);
}

void QWBarrierManager::DeactivateBarrierGroup(int id) {
    // Only the arena in progress ends: opening another group would leave the active one closed with
    // nobody keeping track of it.
    if (mActiveGroup == -1 || id != mActiveGroup)
        return;
    auto found = mBarrierGroups.find(id);
    if (found == mBarrierGroups.end())
        return;
    if (ECS* ecs = MainGame())
        for (unsigned barrier : found->second.barriers)
            if (auto* trap = Find<BehaviourTrapBarrier>(*ecs, barrier))
                trap->OpenBarrier();
    // Cleared after the barriers have opened, so later death events and updates leave this group
    // alone.
    mActiveGroup = -1;
    PostMusic("TO_EXPLORE_BGM");
}

void QWBarrierManager::ResetActiveBarrierGroup(int) {
    if (mActiveGroup == -1)
        return;
    const int id = mActiveGroup;
    auto found = mBarrierGroups.find(id);
    ECS* ecs = MainGame();
    if (found != mBarrierGroups.end()) {
        BarrierGroup& group = found->second;
        // The handlers must go before the list is cleared, since the list is what tells which
        // enemies to unsubscribe from.
        if (ecs != nullptr)
            for (unsigned enemyId : group.enemies)
                if (auto* enemy = Find<BehaviourEnemy>(*ecs, enemyId))
                    enemy->DeathEvent().Unsubscribe(RemoveCallbackName(enemyId), this);
        group.enemies.clear();
        if (ecs != nullptr)
            for (unsigned barrier : group.barriers) {
                auto* modifier = Find<BehaviourMapModifier>(*ecs, barrier);
                if (modifier == nullptr)
                    continue;
                modifier->Open();
                // The trigger area's collider is switched back on along with the opened map, so
                // that it can take contacts again after the restart.
                if (Collider* trigger = TriggerArea::Find(*modifier))
                    trigger->IsActive() = true;
                if (auto* trap = Find<BehaviourTrapBarrier>(*ecs, barrier))
                    trap->ResetTrap();
            }
    }
    mActiveGroup = -1;
    PostMusic("TO_EXPLORE_BGM");
}

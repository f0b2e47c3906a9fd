/*
 * Shared helpers for the player's attack and element leaves: button reads, steering, animation
 * timing, the clock slow-down, entity creation and the choice of targets. For aiming,
 * ScreenView::Refresh stores a window-sized rectangle around the camera, Targets filters enemies
 * or bosses through it, and TargetMark remembers an entity by id and serial. Refresh has to run
 * before Gather or FirstBoss, since both test against the rectangle it stored. The boss lookup is
 * a single pointer shared by all Targets and set through SetBossManager.
 */
#include "game/tree_leaves/player/PlayerAttack.h"

#include <algorithm>
#include <cmath>

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "scene/QWEntityFactory.h"

namespace PlayerAttack {

namespace {
BossManagerOf sBossManager = nullptr;
} // namespace

bool AttackHeld() { return Input::ControlBindDown(QWControlsManager::Attack); }
bool AttackPressed() { return Input::ControlBindPressed(QWControlsManager::Attack); }
bool AttackReleased() { return Input::ControlBindReleased(QWControlsManager::Attack); }
bool Pressed(QWControlsManager::InputAction action) { return Input::ControlBindPressed(action); }

void Steer(PlayerParts& parts) {
    // Stick already gives 0 for a way held over from a restart. Between the two thresholds, with
    // no key held, the facing is left as it is.
    const float stick = PlayerControls::Stick(*parts.player);
    if (PlayerControls::LeftHeld(*parts.player) || stick < -0.75f)
        PlayerMoves::Face(parts, false);
    else if (PlayerControls::RightHeld(*parts.player) || stick > 0.75f)
        PlayerMoves::Face(parts, true);
}

void SpreadCycle(Animator& animator, const char* cycle, const char* sheet, float seconds) {
    const Animator::AnimationCycle* found = animator.FindAnimationCycle(cycle, sheet);
    if (found == nullptr || found->frameCount == 0)
        return;
    // A cycle of 10 frames spread over 2 seconds gets 0.2 seconds a frame; the test above keeps
    // the division from a count of 0.
    animator.UpdateFrameDelay(cycle, sheet, seconds / static_cast<float>(found->frameCount));
}

float ChargeAfter(float charge, float dt, float length) {
    if (!(length > 0.0f))
        return 100.0f;
    // With a length of 2, a dt of 0.5 adds 25: a charge of 50 becomes 75, and one of 90 stops at
    // 100.
    return std::clamp(charge + dt * 100.0f / length, 0.0f, 100.0f);
}

void SlowClock() { Time::SlowDown(0.3f, 0.5f, true); }

void ReleaseSlowdown() {
    if (Time::Slowed())
        Time::HoldSlowdown() = false;
}

void Post(const std::string& event) {
    if (!event.empty())
        PlayerMoves::PostSound(event.c_str());
}

unsigned Build(ECS& ecs, const char* archetype) { return QWEntityFactory::Build(&ecs, archetype).ID(); }

Spawned Spawn(const char* archetype) {
    QWEntityFactory* factory = QWEngine::Instance().Get<QWEntityFactory>();
    if (factory == nullptr)
        return {};
    Entity entity = factory->SpawnArchetype(archetype);
    // A failed spawn gives a null store along with id 0, so a caller can test the store alone.
    return {entity.ID() != 0 ? entity.Parent() : nullptr, entity.ID()};
}

bool PlaceAt(ECS& ecs, unsigned id, const vector2D& from, float dx, float dy) {
    Transform* transform = FindOn<Transform>(ecs, id);
    if (transform == nullptr)
        return false;
    transform->Translation() = vector2D(from.x + dx, from.y + dy);
    return true;
}

bool ScreenView::Refresh() {
    QWCameraController* cameras = QWEngine::Instance().Get<QWCameraController>();
    // The lookup by name runs only when the controller or its change count differs. The count
    // matters because the same controller may have changed its cameras, leaving the kept pointer
    // out of date.
    if (cameras != mCameras || (cameras != nullptr && cameras->Changes() != mChanges)) {
        mCameras = cameras;
        mChanges = cameras != nullptr ? cameras->Changes() : 0;
        mCamera = cameras != nullptr ? cameras->GetCamera("default") : nullptr;
    }
    mHasCamera = mCamera != nullptr;
    // The old centre and size stay stored, but Contains checks mHasCamera first and rejects every
    // point.
    if (!mHasCamera)
        return false;
    int width = 0, height = 0;
    if (!WindowPort::FrameWindowSize(width, height))
        InputBackend::slot.Get()->WindowSize(width, height);
    const glm::vec3 at = mCamera->GetTranslationVec3();
    mCentre = vector2D(at.x, at.y);
    // Pixels are used as world units: a 1280 by 720 window reaches 640 and 360 from the centre.
    mHalfWidth = static_cast<float>(width) * 0.5f;
    mHalfHeight = static_cast<float>(height) * 0.5f;
    return true;
}

bool ScreenView::Contains(const vector2D& point) const {
    return mHasCamera && mCentre.x - mHalfWidth < point.x && point.x < mCentre.x + mHalfWidth &&
           mCentre.y - mHalfHeight < point.y && point.y < mCentre.y + mHalfHeight;
}

bool Targets::Gather(ECS& ecs, const ScreenView& view, const vector2D& player, float halfHeight, const vector2D& from) {
    // Cleared before the manager is looked up, so a false return leaves an empty list and not the
    // last tick's enemies.
    mList.clear();
    auto* enemies = ecs.FindComponentManager<BehaviourEnemy>();
    if (enemies == nullptr)
        return false;
    enemies->CollectIds(mIds);
    for (unsigned id : mIds) {
        Transform* transform = FindOn<Transform>(ecs, id);
        if (transform == nullptr || ecs.EntityIsDestroyed(id))
            continue;
        const vector2D at(transform->Translation().x, transform->Translation().y);
        // With the player at y 100 and a half height of 30, only enemies between 70 and 130 pass,
        // both ends excluded.
        if (!view.Contains(at) || !(player.y - halfHeight < at.y && at.y < player.y + halfHeight))
            continue;
        mList.push_back({id, at, std::hypot(at.x - from.x, at.y - from.y)});
    }
    // True means that the manager exists, not that anything was found; the list can still be
    // empty.
    return true;
}

unsigned Targets::FirstBoss(ECS& ecs, const ScreenView& view) {
    IComponentManager* bosses = sBossManager != nullptr ? sBossManager(ecs) : nullptr;
    if (bosses == nullptr)
        return 0;
    // Shares the id buffer with Gather but leaves mList alone.
    bosses->CollectIds(mIds);
    for (unsigned id : mIds) {
        Transform* transform = FindOn<Transform>(ecs, id);
        if (transform != nullptr && !ecs.EntityIsDestroyed(id) &&
            view.Contains(vector2D(transform->Translation().x, transform->Translation().y)))
            return id;
    }
    return 0;
}

void SetBossManager(BossManagerOf lookup) { sBossManager = lookup; }

void TargetMark::Set(ECS& ecs, unsigned target) {
    id = target;
    serial = target != 0 ? ecs.EManager().Serial(target) : 0;
}

unsigned TargetMark::Alive(ECS& ecs) const {
    // Id 0 is rejected before the store is asked. The serial test catches an id that was reused:
    // it is alive again, but with another entity.
    if (id == 0 || ecs.EntityIsDestroyed(id) || ecs.EManager().Serial(id) != serial)
        return 0;
    return id;
}

} // namespace PlayerAttack

void VolleyLeaf::ReadVolley(const rapidjson::Value& value) {
    ReadFloat(value, "AttackRange", mAttackRange);
    ReadFloat(value, "AttackSpeed", mAttackSpeed);
    ReadFloat(value, "AttackDelay", mAttackDelay);
    ReadFloat(value, "AttackCDDelay", mCooldownDelay);
    ReadInt(value, "AttackMax", mAttackMax);
}

// Only the parameters are copied; the screen view, the target lists and the last target stay with
// each leaf. A parameter added to ReadVolley has to be added here too.
void VolleyLeaf::CopyVolleyTo(VolleyLeaf& copy) const {
    copy.mAttackRange = mAttackRange;
    copy.mAttackSpeed = mAttackSpeed;
    copy.mAttackDelay = mAttackDelay;
    copy.mCooldownDelay = mCooldownDelay;
    copy.mAttackMax = mAttackMax;
}

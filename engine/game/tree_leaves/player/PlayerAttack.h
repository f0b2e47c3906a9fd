#pragma once
#include <cstdint>
#include <vector>

#include "game/tree_leaves/player/PlayerLeaf.h"
#include "core/QWControlsManager.h"
#include "core/vector2D.h"

class Animator;
class Camera;
class ECS;
class IComponentManager;
class QWCameraController;

// What the attack and element leaves share: the attack and element buttons, steering, cycles spread
// over a length, the Flare's slow-down of the clock, entities built and spawned from archetypes, and
// the choice of what a shot aims at.
namespace PlayerAttack {

bool AttackHeld();
bool AttackPressed();
bool AttackReleased();
bool Pressed(QWControlsManager::InputAction action);

// Left held or the stick left turns the player left; otherwise right held or the stick right turns it
// right.
void Steer(PlayerParts& parts);
// Sets the cycle's frame duration so that its frames last `seconds` in all. A cycle the animator
// lacks, or one of no frames, is left alone.
void SpreadCycle(Animator& animator, const char* cycle, const char* sheet, float seconds);
// The charge (0 to 100) after `dt` more seconds of a charge that takes `length` seconds; no length
// charges at once.
float ChargeAfter(float charge, float dt, float length);
// The clock ramps down to 0.3 of its speed over a quarter second and stays there until released.
void SlowClock();
// A held slow-down is let go: the clock ramps back once its ramp is done.
void ReleaseSlowdown();
// Posts the event on the universal emitter; an empty name posts nothing.
void Post(const std::string& event);

// A fresh entity of the archetype in the store (id 0 when none could be made).
unsigned Build(ECS& ecs, const char* archetype);
// The archetype built in the layer it belongs to, through the entity factory: its store and id (a
// null store and id 0 without one).
struct Spawned {
    ECS* store = nullptr;
    unsigned id = 0;
};
Spawned Spawn(const char* archetype);
// The entity's translation moved to `from` plus (dx, dy); false when it has no Transform.
bool PlaceAt(ECS& ecs, unsigned id, const vector2D& from, float dx, float dy);

// Where the default camera looks: a window-sized rectangle around it. Refreshed once a tick; the
// camera pointer is kept while the camera controller's names stay the same.
class ScreenView {
public:
    // False without a camera (then nothing is on screen).
    bool Refresh();
    bool Contains(const vector2D& point) const;

private:
    QWCameraController* mCameras = nullptr;
    std::uint64_t mChanges = 0;
    Camera* mCamera = nullptr;
    bool mHasCamera = false;
    vector2D mCentre;
    float mHalfWidth = 0.0f;
    float mHalfHeight = 0.0f;
};

// An enemy that a shot may aim at, with its distance from the point it is measured from.
struct Candidate {
    unsigned id = 0;
    vector2D position;
    float distance = 0.0f;
};

// The enemies on screen in the player's row, gathered into lists kept between ticks.
class Targets {
public:
    // Enemies (in the enemy manager's order) on screen whose y lies strictly within half the
    // player's scale y of the player's y, each with its distance from `from`. True when the store
    // has an enemy manager at all.
    bool Gather(ECS& ecs, const ScreenView& view, const vector2D& player, float halfHeight, const vector2D& from);
    // The first boss on screen, or 0; only asked when the store has no enemy manager.
    unsigned FirstBoss(ECS& ecs, const ScreenView& view);
    const std::vector<Candidate>& List() const { return mList; }

private:
    std::vector<unsigned> mIds;
    std::vector<Candidate> mList;
};

// The boss class adds the lookup of its component manager in a store, so that the player's shots
// can aim at a boss where there are no enemies; null for a store without bosses.
using BossManagerOf = IComponentManager* (*)(ECS& ecs);
void SetBossManager(BossManagerOf lookup);

// An entity remembered with its serial: it counts as gone once its id holds another entity.
struct TargetMark {
    unsigned id = 0;
    unsigned serial = 0;
    void Set(ECS& ecs, unsigned target);
    // The id while it still holds the same living entity, else 0.
    unsigned Alive(ECS& ecs) const;
};

} // namespace PlayerAttack

// The leaves that fire volleys at targets (the wisp's and the Flare's): their shared parameters.
struct VolleyLeaf : PlayerLeaf {
    float mAttackRange = 0.0f;
    float mAttackSpeed = 0.0f;
    float mAttackDelay = 0.0f;
    float mCooldownDelay = 0.0f;
    int mAttackMax = 0;

protected:
    // "AttackRange", "AttackSpeed", "AttackDelay", "AttackCDDelay", "AttackMax" (an integer).
    void ReadVolley(const rapidjson::Value& value);
    void CopyVolleyTo(VolleyLeaf& copy) const;

    PlayerAttack::ScreenView mScreen;
    PlayerAttack::Targets mTargets;
    PlayerAttack::TargetMark mLastTarget;
};

/*
 * Brings the boss to rest while it keeps facing the player, returning Running as long as its parts
 * resolve and Success when they do not.
 */
#include "game/tree_leaves/boss/BossAction_Idle.h"

#include "core/Time.h"
#include "game/boss/BehaviourBoss.h"
#include "world/Physics.h"

namespace {
// How fast the velocity dies away, per second.
constexpr float kDamping = 15.0f;
} // namespace

BranchStatus BossAction_Idle::Tick() {
    BossParts parts;
    if (!BossNode::Resolve(*this, BossNode::kAction, parts, mMissing))
        return mStatus = BranchStatus::Success;
    parts.boss->LocatePlayer();
    parts.boss->UpdateFacingSuffix();
    BossNode::Keep(*parts.animator, mCycle.For(parts.boss->FacingSuffix()));
    vector2D& velocity = parts.body->Velocity();
    // At 1/60 second the step is 0.25, so a velocity of 100 falls to 75, then 56.25.
    const float step = kDamping * Time::DeltaTime();
    velocity.x -= velocity.x * step;
    velocity.y -= velocity.y * step;
    return mStatus = BranchStatus::Running;
}

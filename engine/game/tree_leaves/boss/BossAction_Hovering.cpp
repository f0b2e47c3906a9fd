/*
 * Steers the boss's velocity towards its move direction at a speed scaled by its element. Tick
 * resolves the components, tests for ground, turns the boss to the player, normalises the
 * direction and blends the velocity. The ground test comes first, so the tick that succeeds
 * changes neither facing nor velocity.
 */
#include "game/tree_leaves/boss/BossAction_Hovering.h"

#include <cmath>

#include "core/Time.h"
#include "game/boss/BehaviourBoss.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

// How fast the velocity closes on the wanted one, per second.
constexpr float kSteering = 15.0f;

// Multiplies "Speed": 200 becomes 300 for Lightning and 150 for Earth.
float ElementFactor(BehaviourUnit::Elements element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return 1.2f;
    case BehaviourUnit::Lightning:
        return 1.5f;
    case BehaviourUnit::Earth:
        return 0.75f;
    default:
        return 1.0f;
    }
}

// A map contact on a floor tile, or on a tile of collision type 2.
bool TouchesGround(ColliderPlatforming& collider) {
    const Collider::CollisionRecord& record = collider.GetCollisionRecord();
    // The tile fields count only together with a contact on at least one axis.
    const bool contact = record.vertical != 0 || record.horizontal != 0;
    return contact && (record.tile.isFloor || record.tileType == 2);
}

} // namespace

void BossAction_Hovering::Read(rapidjson::Value& value) { BossNode::ReadInt(*this, value, "Speed", mSpeed); }

BranchStatus BossAction_Hovering::Tick() {
    BossParts parts;
    // Unresolved parts end the leaf with Success, so it does not stay running without them.
    if (!BossNode::Resolve(*this, BossNode::kAction | BossNode::kCollider, parts, mMissing))
        return mStatus = BranchStatus::Success;
    if (TouchesGround(*parts.collider))
        return mStatus = BranchStatus::Success;

    parts.boss->LocatePlayer();
    parts.boss->UpdateFacingSuffix();
    BossNode::Keep(*parts.animator, mCycle.For(parts.boss->FacingSuffix()));

    vector2D direction = parts.boss->GetMoveDirection();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The guard avoids dividing by zero. A zero direction stays zero, and the velocity then eases
    // towards rest.
    if (length > 0.0f)
        direction = vector2D(direction.x / length, direction.y / length);
    mCurrentSpeed = static_cast<float>(mSpeed) * ElementFactor(parts.boss->GetElement());

    vector2D& velocity = parts.body->Velocity();
    // The share of the remaining gap closed this tick. At 1/60 second it is 0.25, so from rest
    // towards 300 the velocity goes to 75, then 131.25.
    const float step = kSteering * Time::DeltaTime();
    velocity.x += (direction.x * mCurrentSpeed - velocity.x) * step;
    velocity.y += (direction.y * mCurrentSpeed - velocity.y) * step;
    return mStatus = BranchStatus::Running;
}

Branch* BossAction_Hovering::Clone() {
    Branch* copy = Branch::Clone();
    // Copies the two speeds only when the base clone really is this type. mCycle and mMissing are
    // not copied here.
    if (auto* hovering = dynamic_cast<BossAction_Hovering*>(copy)) {
        hovering->mSpeed = mSpeed;
        hovering->mCurrentSpeed = mCurrentSpeed;
    }
    return copy;
}

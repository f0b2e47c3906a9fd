/*
 * Decides on each tick, from the shield, the health and mRecovering, whether the boss fights on,
 * lies downed or refills its shield. Downed handles the broken shield and sets mRecovering once
 * the child succeeds; Refill clears it at the maximum. The flag is what keeps a shield still near
 * zero from dropping the boss again during recovery. Both pools are changed through references, so
 * the effects show in the components at once.
 */
#include "game/tree_leaves/boss/BossAction_SetBossDowned.h"

#include <algorithm>

#include "game/tree_leaves/boss/BossNode.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "game/ItemDrops.h"
#include "game/QWCutsceneManager.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ShieldPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

constexpr int kBreakShieldKey = 75;
constexpr int kDefeatKey = 80;

} // namespace

void BossAction_SetBossDowned::Read(rapidjson::Value& value) {
    DecoratorBranch::Read(value);
    BossNode::ReadFloat(*this, value, "timer", mTimer);
}

// Shared by the normal recovery and the first-tick case in Tick. Setting mRecovering is left to
// the caller.
void BossAction_SetBossDowned::GetUp(Physics& body) {
    ItemDrops::DropItem(BranchContext::ComponentOf<ColliderHurt>(*this));
    body.HasGravity() = false;
}

BranchStatus BossAction_SetBossDowned::Tick() {
    BossParts parts;
    ShieldPool* shield = BranchContext::ComponentOf<ShieldPool>(*this);
    HealthPool* health = BranchContext::ComponentOf<HealthPool>(*this);
    if (!BossNode::Resolve(*this, BossNode::kAction | BossNode::kAnimation, parts, mMissing))
        return mStatus = BranchStatus::Success;
    if (shield == nullptr || health == nullptr) {
        mMissing.Report(*this, "ShieldPool or HealthPool");
        return mStatus = BranchStatus::Success;
    }
    // Handled before the shield is read below, so a key released now takes effect in this same
    // tick.
    if (BossNode::DebugOn()) {
        if (Input::KeyReleased(kBreakShieldKey))
            shield->PoolCurr() = 0.0f;
        if (Input::KeyReleased(kDefeatKey)) {
            shield->PoolCurr() = 0.0f;
            health->PoolCurr() = 0.0f;
        }
    }

    // Covers a leaf that starts with the boss already in "Downed": it gets up at once, and
    // recovers if it has health left. mFirstTick stays true until this happens or the shield first
    // breaks, so an ordinary fall does not come through here.
    if (parts.animator->IsCurrentAnim("Downed") && mFirstTick) {
        GetUp(*parts.body);
        if (health->PoolCurr() > 0.0f)
            mRecovering = true;
        mFirstTick = false;
    }

    const float current = shield->PoolCurr();
    if (current > 0.0f && !mRecovering)
        return mStatus = BranchStatus::Success;
    // Exactly zero counts as broken. Gravity is switched on again each tick until GetUp turns it
    // off.
    if (current == 0.0f && !mRecovering) {
        parts.body->HasGravity() = true;
        mFirstTick = false;
        return mStatus = Downed(*parts.animator, *parts.animation, *health, *parts.body);
    }
    Refill(*shield);
    return mStatus = BranchStatus::Success;
}

BranchStatus BossAction_SetBossDowned::Downed(Animator& animator, Animation& animation, HealthPool& health,
                                              Physics& body) {
    // Nothing below runs in the air, so the landing and the child wait for the ground.
    if (body.GetVerticalDispalcement() != Physics::Grounded) {
        if (!animator.IsCurrentAnim("Drop"))
            animator.Play("Drop", true);
        return BranchStatus::Running;
    }
    // Starts "Land" once and then leaves it alone; restarting it each tick would keep it from
    // finishing. "Downed" follows when the landing animation is done, and only then does the child
    // tick.
    if (!animator.IsCurrentAnim("Land") && !animator.IsCurrentAnim("Downed"))
        animator.Play("Land", true);
    if (animator.IsCurrentAnim("Land") && animation.IsDone())
        animator.Play("Downed", true);
    if (!animator.IsCurrentAnim("Downed"))
        return BranchStatus::Running;

    if (health.PoolCurr() > 0.0f) {
        // Without a child the boss gets up at once.
        const BranchStatus result = TickChild(BranchStatus::Success);
        // Running and Failure from the child are passed up and leave the boss down. After Success
        // the next tick goes to Refill, because mRecovering is set.
        if (result == BranchStatus::Success) {
            GetUp(body);
            mRecovering = true;
        }
        return result;
    }
    if (!mDefeatAnnounced) {
        // Set before the lookup, so the announcement is tried once even when the module is
        // missing.
        mDefeatAnnounced = true;
        if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
            cutscenes->ActivateCutscene("BossDefeated");
        else
            mNoCutscenes.Report(*this, "cut-scene module to announce the defeat");
    }
    return BranchStatus::Failure;
}

// Adds maximum / mTimer per second. With a maximum of 100, a timer of 4 and ticks of 0.5 seconds,
// each tick adds 12.5 and an empty shield is full after eight.
void BossAction_SetBossDowned::Refill(ShieldPool& shield) {
    const float maximum = shield.PoolMax();
    float& current = shield.PoolCurr();
    if (current < maximum) {
        // Undoes damage taken since the last refill tick: if the shield had reached 40 and was hit
        // down to 25, it continues from 40.
        current = std::max(current, mRefillFloor);
        // A refill time of 0 or less refills at once.
        current = mTimer > 0.0f ? current + maximum / mTimer * Time::DeltaTime() : maximum;
        // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined
        // when its bounds are reversed.
        current = std::clamp(current, 0.0f, std::max(maximum, 0.0f));
        mRefillFloor = current;
    }
    // Also reached when the shield was already full on entry. With the floor at -1, the next
    // recovery starts from the shield's real value.
    if (current >= maximum) {
        mRecovering = false;
        mRefillFloor = -1.0f;
    }
}

Branch* BossAction_SetBossDowned::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    // The copy continues in the same phase, with a half-filled shield still recovering. The two
    // missing notes are not copied here.
    if (auto* downed = dynamic_cast<BossAction_SetBossDowned*>(copy)) {
        downed->mTimer = mTimer;
        downed->mRecovering = mRecovering;
        downed->mDefeatAnnounced = mDefeatAnnounced;
        downed->mFirstTick = mFirstTick;
        downed->mRefillFloor = mRefillFloor;
    }
    return copy;
}

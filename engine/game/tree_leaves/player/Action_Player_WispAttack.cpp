/*
 * Fires the wisp's volleys in timed bursts while the attack is held. Each tick serves the rest
 * period first, then the gap between volleys, then the button. FireVolley picks a target, builds
 * the shot and restarts the gap; EndBurst clears the burst and starts the rest. mVolleysFired and
 * the two countdowns hold all progress between ticks.
 */
#include "game/tree_leaves/player/Action_Player_WispAttack.h"

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourWispVolley.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_WispAttack::Read(rapidjson::Value& value) {
    ReadVolley(value);
    mVolleyCountdown = 0.0f;
    mCooldown = 0.0f;
    mVolleysFired = 0;
}

BranchStatus Action_Player_WispAttack::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    ECS& ecs = *BranchContext::StoreOf(*this);
    const unsigned wisp = mWisp.Find(ecs);

    // The tick that uses up the rest still counts as resting: 0.01 left with a 0.02 second tick
    // goes to -0.01, is reset to 0 on the next tick, and only then can the attack fire. This
    // stands before the wisp check, so the rest also runs while there is no wisp.
    if (mCooldown > 0.0f) {
        mCooldown -= Time::DeltaTime();
        return BranchStatus::Success;
    }
    mCooldown = 0.0f;
    if (wisp == 0)
        return mStatus = BranchStatus::Success;
    if (mVolleyCountdown > 0.0f) {
        mVolleyCountdown -= Time::DeltaTime();
        // Clamped to exactly 0, which the comparison further down relies on.
        if (mVolleyCountdown <= 0.0f)
            mVolleyCountdown = 0.0f;
    }

    if (PlayerAttack::AttackHeld()) {
        Physics& body = *parts.body;
        const char* cast = "Jump_Falling_Attack";
        if (Grounded(body))
            cast = "Attack";
        else if (body.GetVerticalDispalcement() == Physics::Rising)
            cast = "Jump_Rising_Attack";
        if (!parts.animator->IsCurrentAnim(cast))
            parts.animator->Play(cast, false, "Powerless");
        // With AttackMax 3 and AttackDelay 0.5, volleys go out at about 0, 0.5 and 1.0 seconds,
        // and the burst ends at about 1.5, one more delay after the last volley.
        if (mVolleyCountdown == 0.0f) {
            if (mVolleysFired < mAttackMax)
                FireVolley(parts, ecs, wisp);
            else
                EndBurst();
        }
        return mStatus = BranchStatus::Running;
    }
    // Letting go before the first volley costs no rest.
    if (PlayerAttack::AttackReleased() && mVolleysFired >= 1 && mVolleysFired < mAttackMax)
        EndBurst();
    return mStatus = BranchStatus::Success;
}

void Action_Player_WispAttack::EndBurst() {
    mCooldown = mCooldownDelay;
    mVolleyCountdown = 0.0f;
    mVolleysFired = 0;
}

unsigned Action_Player_WispAttack::ChooseTarget(PlayerParts& parts, ECS& ecs, const vector2D& wisp) {
    // The screen must be up to date before Gather and FirstBoss use it to judge who is in view.
    mScreen.Refresh();
    const vector2D& player = parts.transform->Translation();
    const float halfHeight = parts.transform->Scale().y * 0.5f;
    if (!mTargets.Gather(ecs, mScreen, player, halfHeight, wisp))
        return mTargets.FirstBoss(ecs, mScreen);
    unsigned nearest = 0;
    float best = 0.0f;
    for (const PlayerAttack::Candidate& candidate : mTargets.List()) {
        // Id 0 stands for none chosen yet. The strict comparison keeps the earlier candidate on a
        // tie: of distances 120, 80 and 80, the second wins.
        if (nearest == 0 || candidate.distance < best) {
            nearest = candidate.id;
            best = candidate.distance;
        }
    }
    return nearest;
}

void Action_Player_WispAttack::FireVolley(PlayerParts& parts, ECS& ecs, unsigned wisp) {
    parts.body->Velocity().x = 0.0f;
    Transform* wispTransform = FindOn<Transform>(ecs, wisp);
    const vector2D from = wispTransform != nullptr ? wispTransform->Translation() : vector2D();
    unsigned target = ChooseTarget(parts, ecs, from);
    const unsigned volley = PlayerAttack::Build(ecs, "WispVolley");
    // Must be asked before Set overwrites the remembered target below. If that one is gone too,
    // the target stays 0 and the volley is still fired.
    if (target == 0)
        target = mLastTarget.Alive(ecs);
    BehaviourWispVolley* shot = FindOn<BehaviourWispVolley>(ecs, volley);
    if (shot != nullptr)
        shot->SetTarget(target);
    if (target != 0) {
        if (Transform* aim = FindOn<Transform>(ecs, target)) {
            float& scaleX = parts.transform->Scale().x;
            const float playerX = parts.transform->Translation().x;
            // The player's sprite is turned towards the target: a negative x scale for one on the
            // right, a positive one for one on the left. At equal x it stays as it is, and mFacing
            // is not touched.
            if (aim->Translation().x > playerX && scaleX > 0.0f)
                scaleX = -scaleX;
            else if (aim->Translation().x < playerX && scaleX < 0.0f)
                scaleX = -scaleX;
        }
    }
    mLastTarget.Set(ecs, target);
    // A volley without its behaviour is left where it was built.
    if (shot != nullptr) {
        PlayerAttack::PlaceAt(ecs, volley, from, 0.0f, 0.0f);
        // The volley leaves the wisp in a random direction at mAttackSpeed.
        if (Physics* body = FindOn<Physics>(ecs, volley))
            body->Velocity() = vector2D::RandomUnitVector() * mAttackSpeed;
    }
    // Counted even when the build gave no usable volley, so a burst still reaches its maximum.
    ++mVolleysFired;
    mVolleyCountdown = mAttackDelay;
}

Branch* Action_Player_WispAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* wisp = dynamic_cast<Action_Player_WispAttack*>(copy)) {
        CopyVolleyTo(*wisp);
        // Unlike Read, which starts afresh, a copy takes over the burst and rest in progress.
        wisp->mVolleyCountdown = mVolleyCountdown;
        wisp->mCooldown = mCooldown;
        wisp->mVolleysFired = mVolleysFired;
    }
    return copy;
}

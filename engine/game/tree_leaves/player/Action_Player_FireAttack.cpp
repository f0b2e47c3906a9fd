/*
 * Throws a fireball each time a shot cycle starts while the attack is held. Tick picks the cycle
 * from the turn in mCombo and the body's state, and the animator sets the pace: only when Play
 * accepts the cycle does ThrowFireball build and aim a fireball and the turn pass to the other
 * shot. Letting go resets the turn.
 */
#include "game/tree_leaves/player/Action_Player_FireAttack.h"

#include "game/tree_leaves/player/PlayerAttack.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourFireball.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace PlayerMoves;

namespace {

// The shot cycles by turn and by the body's state: standing, rising, falling.
constexpr const char* kShots[2][3] = {{"Attack_1", "Jump_Rising_Attack_1", "Jump_Falling_Attack_1"},
                                      {"Attack_2", "Jump_Rising_Attack_2", "Jump_Falling_Attack_2"}};

} // namespace

void Action_Player_FireAttack::Read(rapidjson::Value& value) {
    ReadFloat(value, "mAttackTimer", mAttackTimer);
    ReadString(value, "SFX_FireballLaunch", mLaunchSound);
    ReadFloat(value, "ManaCost", mManaCost);
    mCombo = 0;
}

BranchStatus Action_Player_FireAttack::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    if (!PlayerAttack::AttackHeld()) {
        mCombo = 0;
        return mStatus = BranchStatus::Success;
    }
    PlayerAttack::Steer(parts);
    Physics& body = *parts.body;
    int state = 2;
    if (Grounded(body)) {
        state = 0;
        // The body is stopped only while the first shot is next; on the second shot's turn a
        // grounded player is not stopped here.
        if (mCombo == 0)
            body.Velocity().x = 0.0f;
    } else if (body.GetVerticalDispalcement() == Physics::Rising) {
        state = 1;
    }
    // With mCombo 1 and a falling body (state 2) this picks Jump_Falling_Attack_2.
    const char* shot = kShots[mCombo == 0 ? 0 : 1][state];
    Animator& animator = *parts.animator;
    // An mAttackTimer of 0.6 gives a frame delay of 0.2.
    animator.UpdateFrameDelay(shot, "Fire", mAttackTimer / 3.0f);
    if (animator.Play(shot, false, "Fire")) {
        ThrowFireball(parts);
        PlayerAttack::Post(mLaunchSound);
        mCombo = mCombo == 0 ? 1 : 0;
    }
    return mStatus = BranchStatus::Running;
}

void Action_Player_FireAttack::ThrowFireball(PlayerParts& parts) {
    ECS* ecs = BranchContext::StoreOf(*this);
    if (ecs == nullptr)
        return;
    const unsigned fireball = PlayerAttack::Build(*ecs, "Fireball");
    BehaviourFireball* behaviour = FindOn<BehaviourFireball>(*ecs, fireball);
    if (behaviour == nullptr)
        return;
    const bool right = parts.player->mFacing == 1;
    // Offset and direction both come from the same facing, so the fireball starts on the side it
    // is sent to.
    PlayerAttack::PlaceAt(*ecs, fireball, parts.transform->Translation(), right ? 32.0f : -32.0f, 2.0f);
    behaviour->SetDirection(right ? 1 : -1);
}

Branch* Action_Player_FireAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* fire = dynamic_cast<Action_Player_FireAttack*>(copy)) {
        fire->mAttackTimer = mAttackTimer;
        fire->mLaunchSound = mLaunchSound;
        fire->mManaCost = mManaCost;
        fire->mCombo = mCombo;
    }
    return copy;
}

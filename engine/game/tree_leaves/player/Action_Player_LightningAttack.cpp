/*
 * Keeps one beam entity in step with the attack button. While the button is held, a tick picks the
 * casting animation, steers the player, finds or builds the beam, then lights, aims and places it
 * again so that it follows the player. On release the same entity is found and sent into its death
 * animation, and the leaf reports Success.
 */
#include "game/tree_leaves/player/Action_Player_LightningAttack.h"

#include "game/tree_leaves/player/PlayerAttack.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourLightning.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"
#include "world/Physics.h"

using namespace PlayerMoves;

void Action_Player_LightningAttack::Read(rapidjson::Value& value) {
    ReadFloat(value, "mAttackTimer", mAttackTimer);
    ReadFloat(value, "ManaCost", mManaCost);
}

BranchStatus Action_Player_LightningAttack::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator, parts))
        return mStatus = BranchStatus::Success;
    ECS& ecs = *BranchContext::StoreOf(*this);

    if (!PlayerAttack::AttackHeld()) {
        const unsigned beam = mBeam.Find(ecs);
        // A beam already switched off needs no ending, and one already in "Death" must not be told
        // to play it again on every released tick.
        if (beam != 0 && ecs.EntityIsActive(beam)) {
            Animator* animator = FindOn<Animator>(ecs, beam);
            if (animator != nullptr && !animator->IsCurrentAnim("Death"))
                animator->Play("Death", false, "");
        }
        return mStatus = BranchStatus::Success;
    }

    Physics& body = *parts.body;
    const char* cast = "Jump_Falling_Attack";
    if (Grounded(body)) {
        cast = "Attack";
        // Casting on the ground stops the player; in the air the horizontal velocity is left to
        // carry on.
        body.Velocity().x = 0.0f;
    } else if (body.GetVerticalDispalcement() == Physics::Rising) {
        cast = "Jump_Rising_Attack";
    }
    parts.animator->Play(cast, false, "Lightning");
    PlayerAttack::Steer(parts);

    const unsigned beam = Beam(ecs);
    if (beam != 0)
        HoldBeam(parts, ecs, beam);
    return mStatus = BranchStatus::Running;
}

unsigned Action_Player_LightningAttack::Beam(ECS& ecs) {
    unsigned beam = mBeam.Find(ecs);
    if (beam != 0)
        return beam;
    beam = PlayerAttack::Build(ecs, "Lightning");
    // Nothing is remembered after a failed build, so the next held tick tries again while the
    // player still casts.
    if (beam == 0)
        return 0;
    mBeam.Remember(ecs, beam);
    if (BehaviourLightning* lightning = FindOn<BehaviourLightning>(ecs, beam))
        lightning->PlayCrackleSFX();
    return beam;
}

void Action_Player_LightningAttack::HoldBeam(PlayerParts& parts, ECS& ecs, unsigned beam) {
    BehaviourLightning* lightning = FindOn<BehaviourLightning>(ecs, beam);
    // A beam that switched itself off after an earlier attack is reused: it is activated again
    // with its crackle, the sound a fresh build gets in Beam.
    if (!ecs.EntityIsActive(beam)) {
        ecs.SetEntityState(beam, true);
        if (lightning != nullptr)
            lightning->PlayCrackleSFX();
    }
    if (lightning == nullptr)
        return;
    // Pressing again before "Death" has ended brings the beam back to "Idle".
    if (Animator* animator = FindOn<Animator>(ecs, beam); animator != nullptr && !animator->IsCurrentAnim("Idle"))
        animator->Play("Idle", false, "");
    // The beam lights its surroundings; one without a light is still placed and aimed.
    if (TileLight* light = FindOn<TileLight>(ecs, beam))
        light->UpdateLightData("Ignited");
    else
        mNoLight.Report(*this, "TileLight on its \"Lightning\" beam");
    // Facing 1 gives direction 1 and an offset of 60, any other facing -1 and -60, so aim and
    // position agree.
    const bool right = parts.player->mFacing == 1;
    lightning->SetDirection(right ? 1 : -1);
    PlayerAttack::PlaceAt(ecs, beam, parts.transform->Translation(), right ? 60.0f : -60.0f, 2.0f);
}

Branch* Action_Player_LightningAttack::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* lightning = dynamic_cast<Action_Player_LightningAttack*>(copy)) {
        lightning->mAttackTimer = mAttackTimer;
        lightning->mManaCost = mManaCost;
    }
    return copy;
}

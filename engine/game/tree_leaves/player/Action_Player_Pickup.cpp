/*
 * Acts only while "PickUp" is the animator's current animation: it holds the player still until
 * the animation is done, then applies the new element and hands over to "Idle".
 */
#include "game/tree_leaves/player/Action_Player_Pickup.h"

#include "game/tree_leaves/player/PlayerAttack.h"
#include "ecs/ECS.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "particles/ParticleEmitter.h"
#include "world/Physics.h"

BranchStatus Action_Player_Pickup::Tick() {
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    Animator& animator = *parts.animator;
    if (!animator.IsCurrentAnim("PickUp"))
        return mStatus = BranchStatus::Success;
    ECS& ecs = *BranchContext::StoreOf(*this);

    if (!parts.animation->IsDone()) {
        // The particles go off once: switching reads the particle file.
        ParticleEmitter* emitter = BranchContext::ComponentOf<ParticleEmitter>(*this);
        // Either name still differing from "Nothing" calls for a switch; once both match, later
        // ticks leave the emitter alone.
        if (emitter != nullptr &&
            (emitter->GetParticleFilename() != "Nothing" || emitter->GetSpriteFilename() != "Nothing"))
            emitter->SwitchParticle("Nothing", "Nothing");
        parts.body->Velocity().x = 0.0f;
        return mStatus = BranchStatus::Running;
    }
    BehaviourPlayer& player = *parts.player;
    player.SetElement(player.mLastUnlockedElement);
    PlayerAttack::ReleaseSlowdown();
    // The layer may have no wisp, or one without a sprite; the rest of the pick-up completes
    // anyway.
    if (const unsigned wisp = mWisp.Find(ecs); wisp != 0) {
        Sprite* sprite = FindOn<Sprite>(ecs, wisp);
        if (sprite != nullptr && sprite->Hide())
            sprite->Hide() = false;
    }
    animator.Play("Idle", false, "");
    parts.body->Velocity().x = 0.0f;
    // Still Running on the finishing tick; Success follows once a later tick no longer finds
    // "PickUp" current.
    return mStatus = BranchStatus::Running;
}

/*
 * Waits for the player's turn-off request, then carries the closing animation across ticks, using
 * the animator's current animation as its only record of progress. The request is cleared last, so
 * an interrupted ending is started again.
 */
#include "game/tree_leaves/player/Action_Player_TurnOffRF.h"

#include "game/tree_leaves/player/PlayerAttack.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

BranchStatus Action_Player_TurnOffRF::Tick() {
    BehaviourPlayer* unit = BranchContext::UnitOf<BehaviourPlayer>(*this);
    if (unit == nullptr || !unit->mTurnOffRequested)
        return mStatus = BranchStatus::Success;
    PlayerParts parts;
    if (!Resolve(kAnimator | kAnimation, parts))
        return mStatus = BranchStatus::Success;
    Animator& animator = *parts.animator;
    // Entered only when the animation is not yet current, so later ticks don't restart it. Its
    // cycle is spread over one second before it plays.
    if (!animator.IsCurrentAnim("TurnOffRF")) {
        PlayerAttack::ReleaseSlowdown();
        PlayerAttack::SpreadCycle(animator, "TurnOffRF", "Powerless", 1.0f);
        animator.Play("TurnOffRF", true, "Powerless");
    }
    // The animator may have refused the animation; leaving the request set makes the next tick try
    // again.
    if (!animator.IsCurrentAnim("TurnOffRF"))
        return mStatus = BranchStatus::Success;
    parts.body->Velocity().x = 0.0f;
    if (!parts.animation->IsDone())
        return mStatus = BranchStatus::Running;

    BehaviourPlayer& player = *parts.player;
    const char* sheet = "";
    switch (player.mElement) {
    case BehaviourUnit::Fire:
        PlayerMoves::PostSound("PLAY_TRANSFORM_FIRE");
        sheet = "Fire";
        break;
    case BehaviourUnit::Lightning:
        PlayerMoves::PostSound("PLAY_TRANSFORM_LIGHTNING");
        sheet = "Lightning";
        break;
    case BehaviourUnit::Earth:
        PlayerMoves::PostSound("PLAY_TRANSFORM_EARTH");
        sheet = "Earth";
        break;
    // Any other element changes over without a transform sound.
    default:
        break;
    }
    animator.Play("Idle", true, sheet);
    player.mTurnOffRequested = false;
    return mStatus = BranchStatus::Success;
}

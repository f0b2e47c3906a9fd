/*
 * Steps the spike from "Windup" to "Attack", then counts its life time down and starts "Death".
 * The two early returns hold the countdown back until the attack has finished.
 */
#include "game/boss/BehaviourEarthSpike.h"

#include "audio/Audio.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"

void BehaviourEarthSpike::onUpdate(float dt) {
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    if (animator != nullptr && animation != nullptr) {
        if (animator->IsCurrentAnim("Windup")) {
            if (animation->IsDone())
                animator->Play("Attack", true, "");
            return;
        }
        if (animator->IsCurrentAnim("Attack") && !animation->IsDone())
            return;
        EndCheck(*animator, *animation);
    }
    // A spent life time stays at or below 0, so this return keeps the countdown from starting
    // "Death" again.
    if (!(mLifetime > 0.0f))
        return;
    mLifetime -= dt;
    if (mLifetime > 0.0f)
        return;
    if (animator != nullptr)
        animator->Play("Death", true, "");
    StopSound(FindComponent<Audio>(), mSpawnSound);
}

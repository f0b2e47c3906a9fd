/*
 * Gives each trap a random life and runs it from windup through attack to death. onInit replaces
 * the configured life time with the drawn one, which onUpdate counts down as soon as "Windup" is
 * over, without waiting for "Attack" to finish.
 */
#include "game/boss/BehaviourLightningTraps.h"

#include "audio/Audio.h"
#include "core/Random.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"

namespace {

// The longest life a draw may give, in whole seconds (larger configured values are cut to it).
constexpr float kLongestLife = 1.0e6f;

} // namespace

void BehaviourLightningTraps::onInit() {
    int longest = kShortestLife;
    // The cap is applied before the cast, because converting a float too large for an int is
    // undefined. The cast drops the fraction, so a configured 7.9 gives a longest life of 7.
    if (mLifetime >= static_cast<float>(kShortestLife))
        longest = static_cast<int>(mLifetime < kLongestLife ? mLifetime : kLongestLife);
    else
        Report(mLifeFault, "has a \"lifeTime\" below 3 seconds; it lives 3 seconds");
    // Overwrites the configured value, so GetLifetime and Write give the drawn life from here on.
    mLifetime = static_cast<float>(Random::RangeInt(kShortestLife, longest));
    WindUp();
}

void BehaviourLightningTraps::onUpdate(float dt) {
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    if (animator != nullptr && animation != nullptr) {
        if (animator->IsCurrentAnim("Windup")) {
            if (animation->IsDone())
                animator->Play("Attack", false, "");
            return;
        }
        // A dying trap no longer hurts.
        if (Dying(*animator)) {
            if (ColliderHurt* box = FindComponent<ColliderHurt>())
                box->IsActive() = false;
        }
        EndCheck(*animator, *animation);
    }
    if (!(mLifetime > 0.0f))
        return;
    mLifetime -= dt;
    if (mLifetime > 0.0f || animator == nullptr)
        return;
    animator->Play("Death", true, "");
    StopSound(FindComponent<Audio>(), mSpawnSound);
}

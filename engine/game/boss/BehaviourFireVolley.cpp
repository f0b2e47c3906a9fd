/*
 * Flies a bolt towards a fixed point and bursts it. Each frame onUpdate first deals with a volley
 * that is already dying, then turns the sprite along its velocity, steers or bursts by distance,
 * and last runs two timers in sequence: homing, then life time. Burst is the shared way out for
 * arrival, standstill and a spent life time; a hit comes in through OnHurtBoxCollide instead. The
 * target has to be set from outside, since neither Read nor a copy supplies it.
 */
#include "game/boss/BehaviourFireVolley.h"

#include <cmath>

#include "audio/Audio.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
// Squared distances to the target: beyond the first the volley homes, within the second it arrives.
constexpr float kHomingDistanceSq = 100.0f * 100.0f;
constexpr float kArrivalDistanceSq = 50.0f * 50.0f;

} // namespace

BehaviourFireVolley::BehaviourFireVolley(const BehaviourFireVolley& other)
    : BehaviourBossAbility(other), mLifetime(other.mLifetime), mHomingTimer(other.mHomingTimer), mSpeed(other.mSpeed),
      mAttackSound(other.mAttackSound) {}

BehaviourFireVolley& BehaviourFireVolley::operator=(const BehaviourFireVolley& other) {
    BehaviourBossAbility::operator=(other);
    mLifetime = other.mLifetime;
    mHomingTimer = other.mHomingTimer;
    mSpeed = other.mSpeed;
    mAttackSound = other.mAttackSound;
    return *this;
}

void BehaviourFireVolley::Read(rapidjson::Value& object) {
    BehaviourBossAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "speed", mSpeed);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
    abilityjson::ReadNumber(*this, object, "homingtimer", mHomingTimer);
    abilityjson::ReadText(*this, object, "SFX_AttackSequence", mAttackSound);
}

void BehaviourFireVolley::Write(PrettyWriter& writer) const {
    // BeginWrite leaves the JSON object open for the keys below, so EndObject has to close it
    // here.
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "speed", mSpeed);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    abilityjson::WriteNumber(*this, writer, "homingtimer", mHomingTimer);
    abilityjson::WriteText(writer, "SFX_AttackSequence", mAttackSound);
    writer.EndObject();
}

void BehaviourFireVolley::onInit() {
    if (Animator* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
    StartSound(FindComponent<Audio>(), mAttackSound);
}

void BehaviourFireVolley::Burst(Animator& animator) {
    animator.Play("Death", true, "");
    StopSound(FindComponent<Audio>(), mAttackSound);
}

void BehaviourFireVolley::onUpdate(float dt) {
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    if (animator != nullptr && animation != nullptr) {
        // Once "Death" plays, nothing below may steer the volley or run its timers; it only waits
        // for the animation to end and then marks its entity for destruction.
        if (Dying(*animator)) {
            if (animation->IsDone() && ParentECS() != nullptr)
                ParentECS()->SetToDestroyEntity(ID(), true);
            return;
        }
        Transform* transform = FindComponent<Transform>();
        Physics* physics = FindComponent<Physics>();
        if (transform == nullptr || physics == nullptr) {
            Report(mBodyFault, "needs a Transform and a Physics to fly");
        } else {
            vector2D toTarget = mTarget - transform->Translation();
            const float distanceSq = toTarget.x * toTarget.x + toTarget.y * toTarget.y;
            // A zero vector has no direction, and normalizing it would divide by its length of 0.
            if (!(toTarget == vector2D()))
                toTarget.Normalize();
            vector2D& velocity = physics->Velocity();
            // Remembers a burst from standing still, so that Steer does not set the volley moving
            // again in the same frame.
            bool burst = false;
            // A volley that stands still is spent.
            if (velocity == vector2D()) {
                Burst(*animator);
                burst = true;
            }
            // The sprite points along its flight: a velocity of (0, 5) gives 90 degrees. This uses
            // the velocity from before this frame's steering.
            transform->Rotation() = std::atan2(velocity.y, velocity.x) * kDegreesPerRadian;
            // The distances stay squared to spare a root. At 70 units the square is 4900, between
            // 2500 and 10000, so neither branch runs and the volley keeps its velocity.
            if (distanceSq > kHomingDistanceSq) {
                if (!burst)
                    Steer(velocity, toTarget, mSpeed, HomingFactor(mHomingTimer));
            } else if (distanceSq < kArrivalDistanceSq) {
                Burst(*animator);
            }
        }
        // The life time runs only once the homing is over.
        if (mHomingTimer > 0.0f) {
            // The frame that uses up the timer still returns. With 0.01 left and a dt of 0.016 it
            // drops to -0.006, and only the next frame resets it to 0 and starts on the life time.
            mHomingTimer -= dt;
            return;
        }
        mHomingTimer = 0.0f;
    }
    // A life time of 0 or less is not counted, so a volley configured that way ends by arrival,
    // standstill or a hit.
    if (!(mLifetime > 0.0f))
        return;
    mLifetime -= dt;
    if (!(mLifetime > 0.0f) && animator != nullptr)
        Burst(*animator);
}

void BehaviourFireVolley::OnHurtBoxCollide(Collider* other) {
    Hit(other);
    if (!mHit)
        return;
    StopSound(FindComponent<Audio>(), mAttackSound);
    // Cleared once handled, so a later contact gets past the check above only if the flag is set
    // anew.
    mHit = false;
}

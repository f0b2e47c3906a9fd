/*
 * Steers a projectile towards a chosen target with growing strength, and lets it wander in one
 * random direction when it has none or has lost it. Each update first deals with a running death,
 * then steers, then counts the homing timer and after it the lifetime. The target id is shared
 * state: the steering step clears it when the target is gone, and the timer logic that follows
 * relies on that. Touching an enemy or running out of lifetime ends the volley through the same
 * finishing step.
 */
#include "game/ability/BehaviourWispVolley.h"

#include <cmath>

#include "audio/Audio.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/pools/ManaPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "particles/ParticleEmitter.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesPerRadian = 57.29578f;
// The homing timer at which steering is still 0, and the period of the steering's rise.
constexpr float kHomingStart = 2.0f;
constexpr float kHomingPeriod = 5.0f;

} // namespace

// The target and its serial are not copied here, so SetTarget has to be called on the copy itself.
BehaviourWispVolley::BehaviourWispVolley(const BehaviourWispVolley& other)
    : BehaviourAbility(other), mLifetime(other.mLifetime), mHomingTimer(other.mHomingTimer), mSpeed(other.mSpeed),
      mAttackSound(other.mAttackSound), mWander(other.mWander) {}

BehaviourWispVolley& BehaviourWispVolley::operator=(const BehaviourWispVolley& other) {
    BehaviourAbility::operator=(other);
    mLifetime = other.mLifetime;
    mHomingTimer = other.mHomingTimer;
    mSpeed = other.mSpeed;
    mAttackSound = other.mAttackSound;
    mWander = other.mWander;
    return *this;
}

void BehaviourWispVolley::Read(rapidjson::Value& object) {
    BehaviourAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "speed", mSpeed);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
    abilityjson::ReadNumber(*this, object, "homingtimer", mHomingTimer);
    abilityjson::ReadText(*this, object, "SFX_Attack", mAttackSound);
}

void BehaviourWispVolley::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "speed", mSpeed);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    abilityjson::WriteNumber(*this, writer, "homingtimer", mHomingTimer);
    abilityjson::WriteText(writer, "SFX_Attack", mAttackSound);
    writer.EndObject();
}

void BehaviourWispVolley::SetTarget(unsigned entityId) {
    mTarget = entityId;
    ECS* ecs = ParentECS();
    // The serial is kept beside the id so that a later entity that got the same id is not taken
    // for the target. An id of 0 means no target.
    mTargetSerial = ecs != nullptr && entityId != 0 ? ecs->EManager().Serial(entityId) : 0;
}

void BehaviourWispVolley::onInit() {
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
    if (auto* audio = FindComponent<Audio>(); audio != nullptr && !mAttackSound.empty())
        audio->PlayPassiveEvent(mAttackSound);
}

void BehaviourWispVolley::StopEmitter() {
    if (auto* emitter = FindComponent<ParticleEmitter>())
        emitter->DestroyOnEmpty();
    else
        Report(mEmitterFault, "has no ParticleEmitter to finish");
}

// Used for an enemy hit and for the end of the lifetime. A death begun elsewhere, as when homing
// ends without a target, has its emitter handled by the dying branch of onUpdate.
void BehaviourWispVolley::Finish() {
    StopEmitter();
    PlayDeath();
}

vector2D BehaviourWispVolley::SteeringDirection() {
    ECS* ecs = ParentECS();
    Transform* own = FindComponent<Transform>();
    if (mTarget != 0 && ecs != nullptr) {
        const EntityManager& entities = ecs->EManager();
        auto* transforms = ecs->FindComponentManager<Transform>();
        Transform* target = transforms != nullptr ? transforms->Find(mTarget) : nullptr;
        // The target must still exist, be the same entity as when it was set, and have a
        // Transform. If one check fails the id is cleared for good, and the volley wanders from
        // then on.
        if (!entities.IsDestroyed(mTarget) && entities.Serial(mTarget) == mTargetSerial && target != nullptr &&
            own != nullptr) {
            vector2D d = target->Translation() - own->Translation();
            // Directly on top of the target the difference is zero and has no direction to
            // normalize.
            if (!(d == vector2D()))
                d.Normalize();
            return d;
        }
        mTarget = 0;
    }
    // Picked once and then kept, so a volley without a target holds its course instead of changing
    // it on each update.
    if (mWander == vector2D())
        mWander = vector2D::RandomUnitVector();
    return mWander;
}

void BehaviourWispVolley::onUpdate(float dt) {
    if (FindComponent<Animator>() != nullptr && FindComponent<Animation>() != nullptr) {
        EndCheck();
        // A dying volley is no longer steered and neither timer runs on.
        if (IsDying()) {
            StopEmitter();
            return;
        }
    }

    // Has to run before the timer code below, since it may clear mTarget.
    const vector2D direction = SteeringDirection();
    Physics* physics = FindComponent<Physics>();
    Transform* transform = FindComponent<Transform>();
    if (physics == nullptr || transform == nullptr) {
        Report(mBodyFault, "needs a Physics and a Transform to steer");
    } else {
        // Steering grows from 0 at a homing timer of 2 to about a third at 0.
        const float strength = 0.5f - 0.5f * std::cos((kHomingStart - mHomingTimer) * kPi / kHomingPeriod);
        vector2D& velocity = physics->Velocity();
        // The art turns to the velocity from before this update's steering; a velocity of (0, 100)
        // gives 90 degrees.
        transform->Rotation() = std::atan2(velocity.y, velocity.x) * kDegreesPerRadian;
        // Moves the velocity that share of the way to full speed in the wanted direction. The
        // strength is 0 at a timer of 2, about 0.1 at 1 and about 0.35 at 0, where it stays once
        // the timer has run out.
        velocity = velocity + (direction * mSpeed - velocity) * strength;
    }

    if (mHomingTimer > 0.0f) {
        mHomingTimer -= dt;
        // While homing on a target the lifetime does not run. With a timer of 1 and a dt of 0.5,
        // the first two updates return here and the third is the first to count the lifetime.
        if (mTarget != 0)
            return;
    }
    if (!(mHomingTimer > 0.0f)) {
        mHomingTimer = 0.0f;
        // Without a target the volley dies as soon as the homing timer is used up, whatever
        // lifetime is left.
        if (mTarget == 0 && !IsDying())
            PlayDeath();
    }
    CountDownLifetime(dt);
}

void BehaviourWispVolley::CountDownLifetime(float dt) {
    // A lifetime of 0 or less is not counted at all. This also keeps Finish from being called
    // again from here once the lifetime has run out.
    if (!(mLifetime > 0.0f))
        return;
    mLifetime -= dt;
    if (!(mLifetime > 0.0f) && FindComponent<Animator>() != nullptr)
        Finish();
}

void BehaviourWispVolley::OnHurtBoxCollide(Collider* other) {
    if (other == nullptr)
        return;
    // Called for whatever was touched; everything after the tag check is for enemies only.
    Hit(other);
    Tag* tag = other->FindComponent<Tag>();
    if (tag == nullptr || tag->ETag() != "Enemy")
        return;
    // The hurt box goes off so that the volley does not keep hitting while its death plays.
    if (auto* hurt = FindComponent<ColliderHurt>())
        hurt->IsActive() = false;
    if (auto* physics = FindComponent<Physics>())
        physics->Velocity() = vector2D();
    // The boss pays its mana whatever the player has unlocked.
    if (tag->HasTag("Boss")) {
        const unsigned player = PlayerId();
        auto* pools = player != 0 ? ParentECS()->FindComponentManager<ManaPool>() : nullptr;
        // Without a player or a ManaPool no mana is paid. With 40 in the pool and a gain of 5,
        // SetCurr is given 45.
        ManaPool* mana = pools != nullptr ? pools->Find(player) : nullptr;
        if (mana != nullptr)
            mana->SetCurr(mana->PoolCurr() + mManaGain);
    }
    if (FindComponent<Animator>() != nullptr)
        Finish();
}

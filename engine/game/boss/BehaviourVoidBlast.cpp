/*
 * Chases the player, then swells and bursts. While the blast has not arrived, onUpdate steers it
 * at the player's current position; coming within range sets mArrived, which nothing here clears,
 * and from then on Swell grows the sprite and its hurt box each frame. When Swell reports full
 * size, "Death" starts, and once that animation is done the spawn sound stops and the entity is
 * marked for destruction. Missing components or a missing player are reported through flags kept
 * per blast.
 */
#include "game/boss/BehaviourVoidBlast.h"

#include <algorithm>

#include "audio/Audio.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/ColliderHurt.h"
#include "world/Physics.h"

namespace {

// Within this squared distance of the player the blast has arrived.
constexpr float kArrivalDistanceSq = 100.0f * 100.0f;

} // namespace

// The arrived state is copied with the settings, so a copy of an arrived blast goes straight on to
// swelling. The player lookup and the fault flags start fresh.
BehaviourVoidBlast::BehaviourVoidBlast(const BehaviourVoidBlast& other)
    : BehaviourBossAbility(other), mTarget(other.mTarget), mLifetime(other.mLifetime), mSpellTimer(other.mSpellTimer),
      mSpeed(other.mSpeed), mSpawnSound(other.mSpawnSound), mHitSound(other.mHitSound), mArrived(other.mArrived) {}

BehaviourVoidBlast& BehaviourVoidBlast::operator=(const BehaviourVoidBlast& other) {
    BehaviourBossAbility::operator=(other);
    mTarget = other.mTarget;
    mLifetime = other.mLifetime;
    mSpellTimer = other.mSpellTimer;
    mSpeed = other.mSpeed;
    mSpawnSound = other.mSpawnSound;
    mHitSound = other.mHitSound;
    mArrived = other.mArrived;
    return *this;
}

void BehaviourVoidBlast::Read(rapidjson::Value& object) {
    BehaviourBossAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "speed", mSpeed);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
    abilityjson::ReadNumber(*this, object, "spelltimer", mSpellTimer);
    abilityjson::ReadText(*this, object, "SFX_Spawn", mSpawnSound);
    abilityjson::ReadText(*this, object, "SFX_Hit", mHitSound);
}

void BehaviourVoidBlast::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "speed", mSpeed);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    abilityjson::WriteNumber(*this, writer, "spelltimer", mSpellTimer);
    abilityjson::WriteText(writer, "SFX_Spawn", mSpawnSound);
    abilityjson::WriteText(writer, "SFX_Hit", mHitSound);
    writer.EndObject();
}

void BehaviourVoidBlast::onInit() {
    if (Animator* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
    StartSound(FindComponent<Audio>(), mSpawnSound);
}

bool BehaviourVoidBlast::Swell(float dt, Transform& transform) {
    // A spell timer of 0 or less swells to the largest size at once.
    float growth = kLargest;
    // The growth rate is the full 200 units per spell timer. With a timer of 2 and a dt of 0.1
    // each frame adds 10, so going from 50 to 200 takes 15 frames, or 1.5 seconds.
    if (mSpellTimer > 0.0f)
        growth = dt * kLargest / mSpellTimer;
    else
        Report(mTimerFault, "has a \"spelltimer\" of 0 or less; it swells at once");
    vector2D& scale = transform.Scale();
    // The lower bound also lifts a blast that starts too small: a scale of 20 plus a growth of 10
    // becomes 50, not 30.
    scale.x = std::clamp(scale.x + growth, kSmallest, kLargest);
    scale.y = scale.x;
    // The hurt box takes the same size, so the area that hurts grows along with the picture.
    if (ColliderHurt* box = FindComponent<ColliderHurt>())
        box->Scale() = scale;
    // The clamp stops exactly at kLargest, so this turns true on reaching it and stays true on
    // later calls.
    return !(scale.x < kLargest);
}

void BehaviourVoidBlast::onUpdate(float dt) {
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    if (animator != nullptr && animation != nullptr) {
        ECS* ecs = ParentECS();
        // There is no return here: the rest of the frame still runs, and the Dying checks further
        // down keep the blast from steering or starting "Death" again.
        if (Dying(*animator) && animation->IsDone() && ecs != nullptr) {
            StopSound(FindComponent<Audio>(), mSpawnSound);
            ecs->SetToDestroyEntity(ID(), true);
        }
        Transform* transform = FindComponent<Transform>();
        Physics* physics = FindComponent<Physics>();
        const unsigned player = ecs != nullptr ? mPlayer.Find(*ecs) : 0;
        Transform* target = player != 0 ? FindOn<Transform>(*ecs, player) : nullptr;
        if (transform == nullptr || physics == nullptr) {
            Report(mBodyFault, "needs a Transform and a Physics to fly");
        } else if (target == nullptr && !mArrived) {
            // Nobody to hunt: the blast flies on as it is.
            Report(mPlayerFault, "found no \"Player\" with a Transform in its layer; it does not home");
        } else {
            // An arrived blast can get here without a player. The distance then stays 0, the
            // homing branch is skipped and the swelling goes on.
            float distanceSq = 0.0f;
            vector2D toPlayer;
            if (target != nullptr) {
                toPlayer = target->Translation() - transform->Translation();
                distanceSq = toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y;
                // Directly on top of the player the difference is zero and has no direction to
                // normalize.
                if (!(toPlayer == vector2D()))
                    toPlayer.Normalize();
            }
            if (!mArrived && distanceSq > kArrivalDistanceSq) {
                // A blast that dies in flight, for example after a hit, is no longer steered and
                // keeps its last velocity.
                if (!Dying(*animator))
                    Steer(physics->Velocity(), toPlayer, mSpeed, HomingFactor(mLifetime));
                return;
            }
            // Set once and kept, so a player who runs out of range again does not restart the
            // chase.
            if (target != nullptr && distanceSq < kArrivalDistanceSq)
                mArrived = true;
            if (mArrived) {
                if (!Swell(dt, *transform))
                    return;
                // Swell stays true at full size, so without this check "Death" would restart each
                // frame and never finish.
                if (!Dying(*animator))
                    animator->Play("Death", true, "");
            }
        }
    }
    if (mLifetime > 0.0f)
        mLifetime -= dt;
}

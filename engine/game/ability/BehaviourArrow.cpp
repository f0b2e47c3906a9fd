/*
 * Moves an arrow in a straight line on each update until a contact spends it, then lets its death
 * animation run. The contact handlers and the update share one spent flag: a player or fireball
 * contact starts the death at once and sets the flag, while a tile contact sets only the flag and
 * leaves the death to the next update. A spent arrow is no longer driven forward, but its end
 * check and lifetime countdown go on.
 */
#include "game/ability/BehaviourArrow.h"

#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "world/Collider.h"
#include "world/Physics.h"

BehaviourArrow::BehaviourArrow(const BehaviourArrow& other)
    : BehaviourAbility(other), mLifetime(other.mLifetime), mSpeed(other.mSpeed), mSpent(other.mSpent) {}

BehaviourArrow& BehaviourArrow::operator=(const BehaviourArrow& other) {
    BehaviourAbility::operator=(other);
    mLifetime = other.mLifetime;
    mSpeed = other.mSpeed;
    mSpent = other.mSpent;
    return *this;
}

void BehaviourArrow::Read(rapidjson::Value& object) {
    BehaviourAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "speed", mSpeed);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
}

void BehaviourArrow::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "speed", mSpeed);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    writer.EndObject();
}

void BehaviourArrow::onInit() {
    if (auto* animator = FindComponent<Animator>())
        animator->Play(mElementName + "_Idle", false, "");
    // Mirroring negates the current scale, so a width of 30 becomes -30 and a second run would
    // turn the art back. The direction has to be set before this runs.
    if (mDirection >= 1) {
        if (auto* transform = FindComponent<Transform>())
            transform->Scale().x = -transform->Scale().x;
    }
}

void BehaviourArrow::onUpdate(float dt) {
    if (!mSpent)
        FlyStraight(mDirection, mSpeed);
    // A hit has begun the death already; IsDying keeps it from being started again here.
    if (mSpent && !IsDying())
        PlayDeath();
    EndCheck();
    CountDownLifetime(dt);
}

void BehaviourArrow::Stop() {
    if (auto* physics = FindComponent<Physics>())
        physics->Velocity().x = 0.0f;
    PlayDeath();
    mSpent = true;
}

void BehaviourArrow::OnHurtBoxCollide(Collider* other) {
    Tag* tag = other != nullptr ? other->FindComponent<Tag>() : nullptr;
    if (tag == nullptr)
        return;
    if (tag->ETag() == "Fireball") {
        // A Lightning arrow flies through fireballs.
        if (mElement == BehaviourUnit::Powerless || mElement == BehaviourUnit::Fire || mElement == BehaviourUnit::Earth)
            Stop();
    } else if (tag->ETag() == "Player") {
        HitPlayer(*other);
    }
}

void BehaviourArrow::HitPlayer(Collider& contact) {
    BehaviourPlayer* player = contact.FindComponent<BehaviourPlayer>();
    HealthPool* health = contact.FindComponent<HealthPool>();
    Physics* body = contact.FindComponent<Physics>();
    // All three parts are checked before anything changes, so a contact takes full effect or none.
    if (player == nullptr || health == nullptr || body == nullptr) {
        Report(mPlayerFault, "hit a \"Player\" without a BehaviourPlayer, a HealthPool and a Physics; no effect");
        return;
    }
    // Invulnerable, or in the Flare: the arrow flies on.
    if (player->mInvulnerableTime != 0.0f || player->GetElement() == BehaviourUnit::Flare)
        return;
    health->Lose(mDamage);
    // Earth stands its ground: no push and no flinch.
    if (player->GetElement() != BehaviourUnit::Earth) {
        Physics* own = FindComponent<Physics>();
        // The push follows the arrow's own velocity, so it is read before the x speed is zeroed
        // below. A velocity of (-300, 0) normalizes to (-1, 0) and gives an impulse of (-10000,
        // 0); a resting arrow has no direction to normalize and gives no push.
        vector2D direction = own != nullptr ? own->Velocity() : vector2D();
        if (!(direction == vector2D()))
            direction.Normalize();
        body->AddImpulse(direction * kKnockback);
        if (own != nullptr)
            own->Velocity().x = 0.0f;
        player->SetIsHurtFlag(true);
    }
    PlayDeath();
    mSpent = true;
    player->StartInvulnerability();
}

// Without an Animator there is no death to play, so the flag stays clear and onUpdate keeps the
// arrow flying.
void BehaviourArrow::OnPlatformCollide(Collider* own) {
    Behaviour::OnPlatformCollide(own);
    if (FindComponent<Animator>() != nullptr)
        mSpent = true;
}

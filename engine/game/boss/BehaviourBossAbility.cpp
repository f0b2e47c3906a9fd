/*
 * Carries a boss spell's touch through to the player's health and gives the flying spells their
 * steering arithmetic. Init hooks the hurt collider's event to the virtual handler, which passes
 * the contact to the shared hit routine. That routine filters out what cannot be hurt, takes the
 * health, starts "Death" and leaves a flag for the spell to read. Steering is two plain functions:
 * one turns a countdown into a strength, the other bends the velocity by it.
 */
#include "game/boss/BehaviourBossAbility.h"

#include <cmath>
#include <iostream>

#include "audio/Audio.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

// Used both to look for the subscription and to make it; the two must match, or the check in Init
// would not find it.
constexpr std::string_view kHurtboxCallback = "HurtboxCollider";
// Strength of the push a hit gives the player.
constexpr float kKnockback = 10000.0f;
// The countdown at which steering is still 0, and the period of its rise (pi / 5 per second).
constexpr float kHomingStart = 2.0f;
constexpr float kHomingRate = 0.62831855f;

} // namespace

BehaviourBossAbility::BehaviourBossAbility(unsigned entityId) : Behaviour(entityId, BehaviourType::Unit) {}

void BehaviourBossAbility::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    abilityjson::ReadNumber(*this, object, "damage", mDamage);
    abilityjson::ReadElement(*this, object, mElement);
}

// Leaves the object open, so whoever calls it must end it. Name() is virtual, so a derived spell
// is written under its own type.
void BehaviourBossAbility::BeginWrite(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    abilityjson::WriteNumber(*this, writer, "damage", mDamage);
    writer.Key("element");
    writer.Int(mElement);
}

void BehaviourBossAbility::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    writer.EndObject();
}

void BehaviourBossAbility::Init() {
    // The callback check keeps a second Init from subscribing twice, which would run the hit twice
    // for one touch. The subscribed method is virtual, so a derived spell's override receives the
    // event.
    auto* hurt = FindComponent<ColliderHurt>();
    if (hurt != nullptr && !hurt->CollisionEvent().HasCallback(kHurtboxCallback, this))
        hurt->CollisionEvent().SubscribeMethod<&Behaviour::OnHurtBoxCollide>(this, kHurtboxCallback);
}

void BehaviourBossAbility::OnHurtBoxCollide(Collider* other) { Hit(other); }

void BehaviourBossAbility::Report(bool& reported, std::string_view what) const {
    ReportMapFaultOnce(reported, Name(), ID(), what);
}

bool BehaviourBossAbility::Dying(const Animator& animator) { return animator.IsCurrentAnim("Death"); }

// Half a cosine wave: a countdown of 1 gives 0.5 - 0.5 * cos(0.628) = about 0.095. Nothing is
// clamped: below 0 the strength keeps rising, to 1 at -3, and above 2 it mirrors, so 3 gives the
// same as 1.
float BehaviourBossAbility::HomingFactor(float countdown) {
    return 0.5f - 0.5f * std::cos((kHomingStart - countdown) * kHomingRate);
}

// Closes the fraction k of the gap to the wanted velocity: 0 changes nothing, 1 takes it over at
// once. From rest with speed 100 and k 0.1, x goes to 10, then 19. The direction should have
// length 1, or it scales the speed.
void BehaviourBossAbility::Steer(vector2D& velocity, const vector2D& direction, float speed, float k) {
    velocity = velocity + (direction * speed - velocity) * k;
}

void BehaviourBossAbility::StartSound(Audio* audio, const std::string& sound) {
    if (audio != nullptr && !sound.empty())
        audio->PlayActiveSound(sound, true);
}

void BehaviourBossAbility::StopSound(Audio* audio, const std::string& sound) {
    if (audio != nullptr && !sound.empty())
        audio->StopActiveSound(sound);
}

void BehaviourBossAbility::Hit(Collider* other) {
    ECS* ecs = other != nullptr ? other->ParentECS() : nullptr;
    if (ecs == nullptr)
        return;
    Tag* tag = FindOn<Tag>(*ecs, other->ID());
    if (tag == nullptr || tag->ETag() != "Player")
        return;
    BehaviourPlayer* player = FindOn<BehaviourPlayer>(*ecs, other->ID());
    HealthPool* health = FindOn<HealthPool>(*ecs, other->ID());
    if (player == nullptr || health == nullptr) {
        Report(mPlayerFault, "touched a \"Player\" without a BehaviourPlayer and a HealthPool; no hit");
        return;
    }
    // A player who is invulnerable or in the Flare element loses nothing, and the spell flies on
    // because "Death" is not started either.
    if (player->mInvulnerableTime != 0.0f || player->GetElement() == BehaviourUnit::Flare)
        return;
    Animator* animator = FindComponent<Animator>();
    Sprite* sprite = FindComponent<Sprite>();
    if (animator == nullptr || sprite == nullptr) {
        Report(mSpellFault, "has no Animator or Sprite to tell its hitting frames; it cannot hurt");
        return;
    }
    // A spell hurts only on the frames its animation marks as colliding.
    if (!animator->HasCollidingFrames("", sprite->FrameIndex(), ""))
        return;
    health->Lose(mDamage);
    // Asked before Play starts "Death" below; afterwards the answer could no longer tell a fresh
    // hit from a spell already bursting, and the flag marks just the first.
    if (!Dying(*animator))
        mHit = true;
    animator->Play("Death", false, "");
    // Earth stands its ground.
    if (player->GetElement() == BehaviourUnit::Earth)
        return;
    Transform* own = FindComponent<Transform>();
    Transform* theirs = FindOn<Transform>(*ecs, other->ID());
    Physics* body = FindOn<Physics>(*ecs, other->ID());
    if (own != nullptr && theirs != nullptr && body != nullptr) {
        vector2D away = theirs->Translation() - own->Translation();
        // Two entities on the same spot give no direction to normalize, so the push is left out.
        // An offset of (3, 4) becomes (0.6, 0.8) and an impulse of (6000, 8000).
        if (!(away == vector2D()))
            body->AddImpulse(away.Normalize() * kKnockback);
    } else {
        Report(mPlayerFault, "cannot push a \"Player\" without a Transform and a Physics (or has no Transform)");
    }
    // Runs even when no push could be given. An Earth player has already returned and reaches
    // neither this nor the hurt flag.
    player->StartInvulnerability();
    player->SetIsHurtFlag(true);
}

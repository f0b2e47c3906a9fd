/*
 * Gives attack entities a common course: numbers read from JSON, a hit passed on through the hurt
 * collider, and an end through the "Death" animation. Init connects the collider's event to
 * OnHurtBoxCollide, which leads to Hit, where the attack is built and handed to the enemy. Dying
 * is not a flag here but the Animator's current animation, which Hit or PlayDeath starts and
 * EndCheck waits on before the entity is destroyed. Flight, lifetime and the end check are steps
 * for derived classes to call.
 */
#include "game/ability/BehaviourAbility.h"

#include <iostream>
#include <string>

#include "core/JsonHelper.h"
#include "game/ability/AbilityJson.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/boss/BehaviourBoss.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

constexpr std::string_view kHurtboxCallback = "HurtboxCollider";
constexpr std::string_view kDeath = "Death";

} // namespace

BehaviourAbility::BehaviourAbility(unsigned entityId) : Behaviour(entityId, BehaviourType::Unit) {}

void BehaviourAbility::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    abilityjson::ReadNumber(*this, object, "damage", mDamage);
    abilityjson::ReadNumber(*this, object, "stagger", mStagger);
    abilityjson::ReadNumber(*this, object, "ManaGain", mManaGain);
    abilityjson::ReadElement(*this, object, mElement);
}

void BehaviourAbility::WriteBaseKeys(PrettyWriter& writer) const {
    abilityjson::WriteNumber(*this, writer, "damage", mDamage);
    abilityjson::WriteNumber(*this, writer, "stagger", mStagger);
    writer.Key("element");
    writer.Int(mElement);
    abilityjson::WriteNumber(*this, writer, "ManaGain", mManaGain);
}

void BehaviourAbility::BeginWrite(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    // Name() is virtual, so a derived class that starts its object here gets its own type name
    // written.
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    WriteBaseKeys(writer);
}

void BehaviourAbility::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    writer.EndObject();
}

void BehaviourAbility::Init() {
    auto* hurt = FindComponent<ColliderHurt>();
    // Without the HasCallback test a second Init would subscribe again and one contact could hit
    // twice. The subscribed method is the virtual one of Behaviour, so an override in a derived
    // class receives the contact.
    if (hurt != nullptr && !hurt->CollisionEvent().HasCallback(kHurtboxCallback, this))
        hurt->CollisionEvent().SubscribeMethod<&Behaviour::OnHurtBoxCollide>(this, kHurtboxCallback);
}

void BehaviourAbility::OnHurtBoxCollide(Collider* other) { Hit(other); }

void BehaviourAbility::Report(bool& reported, std::string_view what) const {
    ReportMapFaultOnce(reported, Name(), ID(), what);
}

unsigned BehaviourAbility::PlayerId() {
    ECS* ecs = ParentECS();
    return ecs != nullptr ? mPlayer.Find(*ecs) : 0;
}

BehaviourPlayer* BehaviourAbility::FindPlayer() {
    const unsigned id = PlayerId();
    // A non-zero id means PlayerId found a parent ECS, which is why it is dereferenced without
    // another test.
    auto* players = id != 0 ? ParentECS()->FindComponentManager<BehaviourPlayer>() : nullptr;
    BehaviourPlayer* player = players != nullptr ? players->Find(id) : nullptr;
    if (player == nullptr)
        Report(mPlayerFault, "its layer has no \"Player\" with a BehaviourPlayer");
    return player;
}

void BehaviourAbility::Hit(Collider* other) {
    ECS* ecs = other != nullptr ? other->ParentECS() : nullptr;
    // The target is looked up in the ECS of the touched collider, since its id belongs to that ECS
    // and not necessarily to this entity's.
    if (ecs == nullptr)
        return;
    Tag* tag = other->FindComponent<Tag>();
    if (tag == nullptr || !tag->HasTag("Enemy"))
        return;
    BehaviourEnemy* target = FindEnemyBehaviour(*ecs, other->ID());
    if (target == nullptr) {
        Report(mTargetFault, "touched an \"Enemy\" without an enemy or boss behaviour; no hit");
        return;
    }
    // An enemy changing element takes no hit.
    if (target->IsTransforming())
        return;
    // A missing player does not stop the hit; it only takes away the mana.
    BehaviourPlayer* player = FindPlayer();

    // A projectile dies on its hit and its hurt collider goes quiet, so it hits once. The beam stays.
    Animator* animator = FindComponent<Animator>();
    // The collider is switched off only if Play succeeds, so without an Animator it stays active.
    // This block does not decide whether the attack lands: it is handed over below either way.
    Tag* own = FindComponent<Tag>();
    if (animator != nullptr && (own == nullptr || !own->HasTag("Lightning")) && !animator->IsCurrentAnim(kDeath) &&
        animator->Play(kDeath, true, "")) {
        if (auto* hurt = FindComponent<ColliderHurt>())
            hurt->IsActive() = false;
    }

    // Mana only once Fire, Lightning and Earth are all unlocked; without a player, none.
    const float mana = player != nullptr && player->AllElementsUnlocked() ? mManaGain : 0.0f;
    // The element picks the intake below, while the "Lightning" tag decided above whether the
    // entity ends. The two are set separately, so a beam needs both.
    const AttackData attack{mElement, mDamage, mStagger, mana};
    // The beam's attack goes to the enemy's continuous intake, which scales it by the frame time.
    if (mElement == BehaviourUnit::Lightning)
        target->TakeLightningAttack(attack);
    else
        target->TakeAttack(attack);
}

void BehaviourAbility::FlyStraight(int direction, float speed) {
    // Only x is written, leaving vertical motion alone: direction -1 at speed 500 gives x = -500.
    if (auto* physics = FindComponent<Physics>())
        physics->Velocity().x = static_cast<float>(direction) * speed;
}

bool BehaviourAbility::PlayDeath() {
    Animator* animator = FindComponent<Animator>();
    if (animator == nullptr)
        return false;
    // Callers may ask every frame, so a running "Death" is left to play on. The result says that
    // an Animator exists, not that Play succeeded.
    if (!animator->IsCurrentAnim(kDeath))
        animator->Play(kDeath, false, "");
    return true;
}

bool BehaviourAbility::IsDying() {
    Animator* animator = FindComponent<Animator>();
    return animator != nullptr && animator->IsCurrentAnim(kDeath);
}

void BehaviourAbility::CountDownLifetime(float& lifetime, float dt) {
    // A lifetime that starts at 0 or below never counts down, so it means no time limit. The
    // negated comparison also turns away NaN. With 0.02 left and dt 0.016, the first call leaves
    // 0.004 and the second about -0.012, which starts "Death"; later calls return here, so it is
    // started once.
    if (!(lifetime > 0.0f))
        return;
    lifetime -= dt;
    if (!(lifetime > 0.0f))
        PlayDeath();
}

void BehaviourAbility::EndCheck() {
    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    ECS* ecs = ParentECS();
    // Both tests are needed, because another animation that has finished must not destroy the
    // entity. Without an Animator or an Animation this check never ends it.
    if (animator != nullptr && animation != nullptr && ecs != nullptr && animator->IsCurrentAnim(kDeath) &&
        animation->IsDone())
        ecs->SetToDestroyEntity(ID(), true);
}

// How an enemy takes damage: one hit (TakeAttack), a frame of the lightning beam
// (TakeLightningAttack), and the knockback, screen shake and loss of element its hurt box adds to
// contacts with the player's attacks. The damage of those contacts is dealt by the attackers through
// the first two.
#include <algorithm>
#include <cmath>

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/pools/ShieldPool.h"
#include "game/pools/StaggerPool.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "scene/QWEntityFactory.h"
#include "ui/StatBar.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

constexpr const char* kIneffectiveSound = "PLAY_ATTACK_INEFFECTIVE";
// Seconds between two ineffective sounds under the beam.
constexpr float kIneffectiveCooldown = 0.65f;
// Alpha of the shield bar after a hit the enemy is immune to.
constexpr float kIneffectiveShieldAlpha = 0.75f;
// The beam's numbers are per tenth of a second of contact.
constexpr float kBeamRate = 10.0f;

// Pushes of the hurt box.
constexpr float kSwingPush = 350.0f;
constexpr float kDashPush = 5000.0f;
constexpr float kAirImpactPush = 3500.0f;
constexpr float kProjectilePush = 10000.0f;

float Sign(float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; }

vector2D Normalised(vector2D v) { return v.Normalize(); }

void SpawnScreenShaker() {
    if (QWEntityFactory* factory = QWEngine::Instance().Get<QWEntityFactory>())
        factory->SpawnArchetype("ScreenShaker");
}

} // namespace

float BehaviourEnemy::Multiplier(int kind, Elements attacker) const {
    return GetElementMultiplier(mMultipliers, kind, mElement, attacker);
}

void BehaviourEnemy::PostIneffective() { QWSound::PostEvent(kIneffectiveSound, QWSound::UniversalGOID()); }

bool BehaviourEnemy::ShieldTakes(float damage, bool boss, float damageMultiplier, bool lightning) {
    ShieldPool* shield = FindComponent<ShieldPool>();
    if (shield == nullptr)
        return false;
    if (boss) {
        if (!(shield->PoolCurr() > 0.0f))
            return false;
        shield->Lose(damage);
        return true;
    }
    // A shield never holds more than the health it guards.
    if (HealthPool* health = FindComponent<HealthPool>())
        shield->PoolCurr() = std::min(health->PoolCurr(), shield->PoolCurr());
    else
        ReportMapFaultOnce(mHealthFault, Name(), ID(), "has a ShieldPool but no HealthPool; the shield is not capped");
    if (damageMultiplier != 0.0f)
        return false;
    // Immune: a shield bar, where the enemy has one, fades to show the hit did nothing.
    if (StatBar* bars = FindComponent<StatBar>())
        if (StatBar::StatViewBar* bar = bars->GetStatbarData("ShieldPool"))
            bar->tint.a = kIneffectiveShieldAlpha;
    if (!lightning) {
        PostIneffective();
    } else if (mIneffectiveCooldown == 0.0f) {
        PostIneffective();
        mIneffectiveCooldown = kIneffectiveCooldown;
    }
    return false;
}

void BehaviourEnemy::GivePlayerMana(float gain) {
    const unsigned player = FindPlayer();
    ManaPool* mana = player != 0 ? FindOn<ManaPool>(*ParentECS(), player) : nullptr;
    if (mana == nullptr) {
        ReportMapFaultOnce(mPlayerFault, Name(), ID(), "found no \"Player\" with a ManaPool; hits give no mana");
        return;
    }
    mana->PoolCurr() = mana->PoolCurr() + gain;
}

void BehaviourEnemy::TakeAttack(AttackData attack) {
    Tag* tag = FindComponent<Tag>();
    const bool boss = tag != nullptr && tag->HasTag("Boss");
    const float damageMultiplier = Multiplier(0, attack.element);
    float damage = attack.damage;
    // A boss's shield takes twice the damage of a Powerless hit, and so does its health.
    if (boss && attack.element == Powerless && FindComponent<ShieldPool>() != nullptr)
        damage *= 2.0f;
    if (ShieldTakes(damage, boss, damageMultiplier, false))
        return;
    if (boss && damageMultiplier == 0.0f)
        PostIneffective();
    if (HealthPool* health = FindComponent<HealthPool>()) {
        const float before = health->PoolCurr();
        health->Lose(damage * damageMultiplier);
        // Whatever dealt it (a swing, a fireball, a wisp's volley), health taken shows: the enemy's
        // tree flashes it and sounds the hit.
        if (!boss && health->PoolCurr() < before)
            mHit = true;
    }
    if (StaggerPool* stagger = FindComponent<StaggerPool>())
        stagger->PoolCurr() = stagger->PoolCurr() + attack.stagger * Multiplier(1, attack.element);
    GivePlayerMana(attack.manaGain * Multiplier(2, attack.element));
    mTransformBin.AddToItem(attack.element, static_cast<int>(Multiplier(3, attack.element)));
}

void BehaviourEnemy::TakeLightningAttack(const AttackData& attack) {
    const float dt = Time::DeltaTime();
    Tag* tag = FindComponent<Tag>();
    const bool boss = tag != nullptr && tag->HasTag("Boss");
    const float damageMultiplier = Multiplier(0, attack.element);
    if (ShieldTakes(attack.damage * kBeamRate * dt, boss, damageMultiplier, true))
        return;
    // Every number goes through its multiplier, as a single hit's does: an immune enemy (0) takes
    // nothing, a resistant one less.
    HealthPool* health = FindComponent<HealthPool>();
    if (health != nullptr && damageMultiplier != 0.0f)
        health->Lose(kBeamRate * attack.damage * damageMultiplier * dt);
    const float staggerMultiplier = Multiplier(1, attack.element);
    StaggerPool* stagger = FindComponent<StaggerPool>();
    if (stagger != nullptr && staggerMultiplier != 0.0f)
        stagger->PoolCurr() = stagger->PoolCurr() + kBeamRate * attack.stagger * staggerMultiplier * dt;
    const float manaMultiplier = Multiplier(2, attack.element);
    if (manaMultiplier != 0.0f) {
        const float gain = kBeamRate * attack.manaGain * manaMultiplier * dt;
        if (ManaPool* own = FindComponent<ManaPool>())
            own->PoolCurr() = own->PoolCurr() + gain;
        GivePlayerMana(gain);
    }
    mTransformBin.AddToItem(attack.element, static_cast<int>(Multiplier(3, attack.element)));
}

void BehaviourEnemy::Push(const vector2D& impulse) { FindComponent<Physics>()->AddImpulse(impulse); }

bool BehaviourEnemy::MeetPlayer(ECS& ecs, unsigned player, bool staggered) {
    Animator* animator = FindOn<Animator>(ecs, player);
    BehaviourPlayer* hero = FindOn<BehaviourPlayer>(ecs, player);
    Sprite* sprite = FindOn<Sprite>(ecs, player);
    Physics* body = FindOn<Physics>(ecs, player);
    Transform* at = FindOn<Transform>(ecs, player);
    if (animator == nullptr || hero == nullptr || sprite == nullptr || body == nullptr || at == nullptr) {
        ReportMapFaultOnce(mContactFault, Name(), ID(),
                           "was touched by a \"Player\" without an Animator, BehaviourPlayer, Sprite, Physics and "
                           "Transform; ignored");
        return false;
    }
    const vector2D away = Normalised(FindComponent<Transform>()->Translation() - at->Translation());
    // The player's swing-hit flag is the player's own to set when its swing lands: set here first, it
    // would make the player's handler skip the swing.
    if (animator->IsCurrentAnim("Attack_Release")) {
        mHit = true;
        if (staggered) {
            Push(vector2D(Sign(body->Velocity().x) * hero->mCharge * kSwingPush, 0.0f));
            SetIsHurtFlag(true);
            SpawnScreenShaker();
        }
        // The player stops on impact.
        body->Velocity().x = 0.0f;
        return false;
    }
    if (animator->IsCurrentAnim("Attack_End"))
        return false;
    if (animator->IsCurrentAnim("Dash")) {
        mHit = true;
        mActionState = Attacking;
        if (staggered) {
            Push(Normalised(body->Velocity()) * kDashPush);
            SetIsHurtFlag(true);
        }
    } else if (animator->IsCurrentAnim("Air_Attack_Impact") &&
               animator->HasCollidingFrames("Air_Attack_Impact", sprite->FrameIndex(), "")) {
        mHit = true;
        if (staggered) {
            Push(away * (hero->mCharge * kAirImpactPush));
            SetIsHurtFlag(true);
            SpawnScreenShaker();
        }
    }
    return true;
}

void BehaviourEnemy::OnHurtBoxCollide(Collider* other) {
    if (other == nullptr || mIsTransforming)
        return;
    ECS* ecs = other->ParentECS();
    Physics* physics = FindComponent<Physics>();
    StaggerPool* stagger = FindComponent<StaggerPool>();
    Transform* transform = FindComponent<Transform>();
    Tag* tag = ecs != nullptr ? FindOn<Tag>(*ecs, other->ID()) : nullptr;
    if (physics == nullptr || stagger == nullptr || transform == nullptr) {
        ReportMapFaultOnce(mContactFault, Name(), ID(),
                           "needs a Physics, a StaggerPool and a Transform to be pushed; contacts are ignored");
        return;
    }
    if (tag == nullptr)
        return;
    const bool staggered = stagger->PoolCurr() == stagger->PoolMax();
    const std::string& kind = tag->ETag();

    if (kind == "Player") {
        if (!MeetPlayer(*ecs, other->ID(), staggered))
            return;
    } else if (kind == "Lightning") {
        mHit = true;
        if (staggered) {
            SetIsHurtFlag(true);
            // Backwards: away from the side the enemy faces.
            Push(vector2D(transform->Scale().x <= 0.0f ? -kProjectilePush : kProjectilePush, 0.0f));
        }
    } else if (kind == "Fireball") {
        mActionState = Attacking;
        vector2D direction;
        if (Physics* flight = FindOn<Physics>(*ecs, other->ID())) {
            direction = Normalised(flight->Velocity());
            flight->Velocity().x = 0.0f;
        }
        // The fireball stops and hits once.
        if (ColliderHurt* box = FindOn<ColliderHurt>(*ecs, other->ID()))
            box->IsActive() = false;
        mHit = true;
        if (staggered) {
            Push(direction * kProjectilePush);
            SetIsHurtFlag(true);
        }
    } else if (kind == "Wisp") {
        mActionState = Attacking;
        mHit = true;
        if (staggered) {
            const unsigned player = FindPlayer();
            Transform* from = player != 0 ? FindOn<Transform>(*ecs, player) : nullptr;
            if (from != nullptr)
                Push(Normalised(transform->Translation() - from->Translation()) * kProjectilePush);
            else
                ReportMapFaultOnce(mPlayerFault, Name(), ID(), "found no \"Player\" to be pushed away from");
            SetIsHurtFlag(true);
            // A wisp strips a staggered enemy of its element.
            SetElement(Powerless);
            if (Animator* animator = FindComponent<Animator>())
                animator->SetSpriteSheet(ElementSetName(Powerless));
        }
    }
    if (UnitIsHurt())
        physics->Velocity().x = 0.0f;
}

// The player's fighting: the melee contact of its hurt box (its own swing and the enemy's attack in
// one handler) and death on the deadly cells of the map.
#include <cmath>

#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourBoss.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"
#include "world/ColliderPlatforming.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

// Share of the charge added to damage and stagger, and the base of the mana a swing gives.
constexpr float kChargeFactor = 0.35f;
// Share of damage and stagger a dash deals.
constexpr float kDashFactor = 0.1f;
// Force of a knockback per point of the enemy's strength.
constexpr float kKnockbackScale = 10000.0f;

template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

// The base value raised by the charge's share, never below the base (a negative or broken charge
// takes nothing away).
float Charged(float base, float bonus) {
    const float raised = base + bonus;
    return raised >= base ? raised : base;
}

// The enemy's own swing connects: its "Attack" runs, has not finished, and shows a hitting frame.
bool FoeSwingConnects(ECS& ecs, unsigned id) {
    Animator* animator = Find<Animator>(ecs, id);
    Animation* animation = Find<Animation>(ecs, id);
    Sprite* sprite = Find<Sprite>(ecs, id);
    return animator != nullptr && animation != nullptr && sprite != nullptr && animator->IsCurrentAnim("Attack") &&
           !animation->IsDone() && animator->HasCollidingFrames("Attack", sprite->FrameIndex(), "");
}

} // namespace

void BehaviourPlayer::OnHurtBoxCollide(Collider* other) {
    ECS* ecs = other != nullptr ? other->ParentECS() : nullptr;
    ECS* own = ParentECS();
    if (ecs == nullptr || own == nullptr)
        return;
    Tag* tag = Find<Tag>(*ecs, other->ID());
    if (tag == nullptr)
        return;
    Transform* transform = Find<Transform>(*own, ID());
    Physics* physics = Find<Physics>(*own, ID());
    Animator* animator = Find<Animator>(*own, ID());
    Sprite* sprite = Find<Sprite>(*own, ID());
    if (transform == nullptr || physics == nullptr || animator == nullptr || sprite == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(),
                           "needs a Transform, a Physics, an Animator and a Sprite to fight; contacts are ignored");
        return;
    }

    if (tag->ETag() == "Enemy" && !tag->HasTag("Ranged")) {
        BehaviourEnemy* foe = FindEnemyBehaviour(*ecs, other->ID());
        if (foe == nullptr) {
            ReportMapFaultOnce(mFoeFault, Name(), ID(), "touched an \"Enemy\" without an enemy behaviour; ignored");
            return;
        }
        // An enemy changing element neither takes nor deals a hit.
        if (foe->IsTransforming())
            return;
        DeliverSwing(*foe);

        if (mInvulnerableTime == 0.0f && mElement != Flare && FoeSwingConnects(*ecs, other->ID())) {
            Transform* foeTransform = Find<Transform>(*ecs, other->ID());
            HealthPool* health = Find<HealthPool>(*own, ID());
            if (health == nullptr || foeTransform == nullptr) {
                ReportMapFaultOnce(mHealthFault, Name(), ID(),
                                   "cannot be hurt without a HealthPool (or by an enemy without a Transform)");
                return;
            }
            health->Lose(foe->Damage());
            // Earth stands its ground: damage and invulnerability, but no knockback and no flinch.
            if (mElement != Earth) {
                float dx = transform->Translation().x - foeTransform->Translation().x;
                const float dy = transform->Translation().y - foeTransform->Translation().y;
                if (dx != 0.0f || dy != 0.0f)
                    dx /= std::sqrt(std::fabs(dx * dx + dy * dy));
                physics->AddImpulse(vector2D(dx * foe->Strength() * kKnockbackScale, 0.0f));
                SetIsHurtFlag(true);
            }
            mInvulnerableTime = mInvulnerabilityTimer;
        }
        return;
    }
    if (tag->ETag() == "Arrow")
        other->IsActive() = false;
}

void BehaviourPlayer::DeliverSwing(BehaviourUnit& foe) {
    Animator& animator = *FindComponent<Animator>();
    const std::string& current = animator.CurrentAnim();
    const bool fullSwing =
        current == "Attack_Release" ||
        (current == "Air_Attack_Impact" &&
         animator.HasCollidingFrames("Air_Attack_Impact", FindComponent<Sprite>()->FrameIndex(), ""));
    if (fullSwing) {
        const float bonus = kChargeFactor * mCharge;
        if (mHitRegistered)
            return;
        const float mana = AllElementsUnlocked() ? bonus + mManaGain : 0.0f;
        foe.TakeAttack(AttackData{mElement, Charged(mDamage, bonus), Charged(mStagger, bonus), mana});
        mHitRegistered = true;
    } else if (current == "Dash" && !mHitRegistered) {
        foe.TakeAttack(AttackData{mElement, kDashFactor * mDamage, kDashFactor * mStagger, 0.0f});
        mHitRegistered = true;
    }
}

void BehaviourPlayer::OnPlatformCollide(Collider* own) {
    Behaviour::OnPlatformCollide(own);
    auto* platforming = FindComponent<ColliderPlatforming>();
    if (own == nullptr || platforming != own)
        return;
    // The platforming collider reports a deadly cell only once the body is well inside it.
    if (!platforming->GetCollisionRecord().tile.deadly || mInvulnerableTime != 0.0f)
        return;
    if (HealthPool* health = FindComponent<HealthPool>())
        health->PoolCurr() = 0.0f;
    else
        ReportMapFaultOnce(mHealthFault, Name(), ID(), "has no HealthPool; a deadly cell cannot hurt it");
}

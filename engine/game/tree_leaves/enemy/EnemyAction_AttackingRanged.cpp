/*
 * Keeps an archer standing and facing the player, and fires one arrow as each attack cycle starts.
 * Tick settles the facing first and Shoot reads it back from mPlayerIsRight, so the arrow flies
 * the way the enemy looks.
 */
#include "game/tree_leaves/enemy/EnemyAction_AttackingRanged.h"

#include <cmath>

#include "ecs/Transform.h"
#include "game/ability/BehaviourArrow.h"
#include "game/enemy/BehaviourEnemy.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "scene/QWEntityFactory.h"
#include "world/Physics.h"

using namespace EnemyNode;

namespace {

// How far below the enemy's centre the arrow leaves.
constexpr float kArrowDrop = 10.0f;

} // namespace

BranchStatus EnemyAction_AttackingRanged::Tick() {
    // A null unit passes this test and is left to Prepare.
    BehaviourEnemy* archer = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (archer != nullptr && archer->mIsTransforming)
        return mStatus = BranchStatus::Success;
    EnemyParts parts;
    Transform* player = nullptr;
    BranchStatus result = BranchStatus::Success;
    if (!Prepare(parts, player, result))
        return mStatus = result;
    BehaviourEnemy& enemy = *parts.enemy;
    float& scaleX = parts.transform->Scale().x;
    enemy.mPlayerIsRight = player->GetTranslation().x > parts.transform->GetTranslation().x;
    // A negative x scale faces right; fabs keeps the size, so a scale of 2 becomes -2 for a player
    // on the right and stays 2 for one on the left.
    scaleX = enemy.mPlayerIsRight ? -std::fabs(scaleX) : std::fabs(scaleX);
    StopHorizontally(*parts.body);
    Animator& animator = *parts.animator;
    if (!animator.IsCurrentAnim("Attack")) {
        animator.Play("Attack", true, "");
        PostOnAudio(*parts.store, enemy.ID(), mAttackSound);
        Shoot(parts);
    }
    return mStatus = BranchStatus::Success;
}

void EnemyAction_AttackingRanged::Shoot(EnemyParts& parts) {
    // An ID of 0 counts as no arrow, and without a BehaviourArrow there is nothing to aim.
    const unsigned arrow = QWEntityFactory::Build(parts.store, "Arrow").ID();
    BehaviourArrow* behaviour = arrow != 0 ? FindOn<BehaviourArrow>(*parts.store, arrow) : nullptr;
    if (behaviour == nullptr)
        return;
    BehaviourEnemy& enemy = *parts.enemy;
    if (Transform* transform = FindOn<Transform>(*parts.store, arrow)) {
        vector2D& at = transform->Translation();
        at = parts.transform->GetTranslation();
        at.y -= kArrowDrop;
    }
    behaviour->SetElement(enemy.mElement);
    behaviour->SetElementName(std::string(BehaviourEnemy::ElementSetName(enemy.mElement)));
    behaviour->SetDirection(enemy.mPlayerIsRight ? 1 : -1);
}

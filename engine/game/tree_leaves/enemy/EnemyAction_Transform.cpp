/*
 * Checks the element that Check_ShouldTransform drew into mNextElement and, if it is a real
 * change, raises mIsTransforming, which makes EnemyAction_AttackingRanged hold its fire.
 */
#include "game/tree_leaves/enemy/EnemyAction_Transform.h"

#include "game/enemy/BehaviourEnemy.h"

BranchStatus EnemyAction_Transform::Tick() {
    if (BranchContext::BoardOf(*this) == nullptr)
        return BranchStatus::Failure;
    BehaviourEnemy* enemy = BranchContext::UnitOf<BehaviourEnemy>(*this);
    if (enemy == nullptr) {
        mMissing.Report(*this, "BehaviourEnemy unit");
        return BranchStatus::Failure;
    }
    if (enemy->mNextElement == enemy->mElement)
        return BranchStatus::Failure;
    switch (enemy->mNextElement) {
    case BehaviourUnit::Fire:
    case BehaviourUnit::Lightning:
    case BehaviourUnit::Earth:
        enemy->mIsTransforming = true;
        return BranchStatus::Success;
    // Powerless ends up here, so a change back to it is refused.
    default:
        return BranchStatus::Failure;
    }
}

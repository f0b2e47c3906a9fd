/*
 * Starts an attack cycle and gives the enemy its lunge speed. The velocity is set only on the tick
 * that starts the cycle; later ticks just renew the action state and the reaction flag.
 */
#include "game/tree_leaves/enemy/EnemyAction_Attacking.h"

#include <cmath>

#include "ecs/Transform.h"
#include "game/enemy/BehaviourEnemy.h"
#include "graphics/Animator.h"
#include "world/Physics.h"

using namespace EnemyNode;

BranchStatus EnemyAction_Attacking::Tick() {
    EnemyParts parts;
    Transform* player = nullptr;
    BranchStatus result = BranchStatus::Success;
    // Prepare chooses the status to return when the attack can't go on.
    if (!Prepare(parts, player, result))
        return mStatus = result;
    BehaviourEnemy& enemy = *parts.enemy;
    Animator& animator = *parts.animator;
    if (!animator.IsCurrentAnim("Attack")) {
        animator.Play("Attack", true, "");
        PostOnAudio(*parts.store, enemy.ID(), mAttackSound);
        const float lunge = enemy.mAttackSpeed * enemy.mChaseSpeed;
        vector2D& velocity = parts.body->Velocity();
        if (HasTag(*parts.store, enemy.ID(), "Boss")) {
            // Dividing by the length leaves a pure direction: an offset of (30, 40) has length 50,
            // so a lunge of 100 becomes (60, 80).
            const vector2D toPlayer = player->GetTranslation() - parts.transform->GetTranslation();
            const float length = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y);
            // A player standing exactly on the boss gives no direction to lunge in.
            velocity = length > 0.0f ? vector2D(toPlayer.x / length * lunge, toPlayer.y / length * lunge)
                                     : vector2D(0.0f, 0.0f);
            enemy.FacePlayer();
        } else {
            // Only x is set, so the vertical speed carries on.
            velocity.x = enemy.mPlayerIsRight ? lunge : -lunge;
        }
    }
    enemy.mActionState = BehaviourEnemy::Attacking;
    enemy.mReactionPending = true;
    return mStatus = BranchStatus::Success;
}

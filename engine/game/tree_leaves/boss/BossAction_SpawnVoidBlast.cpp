/*
 * Spawns a single blast, hands it the player's position and places it at the wisp, all in one
 * tick. An unresolved cast gives Running instead, with nothing spawned.
 */
#include "game/tree_leaves/boss/BossAction_SpawnVoidBlast.h"

#include "ecs/Transform.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "world/Physics.h"

BranchStatus BossAction_SpawnVoidBlast::Tick() {
    BossCast cast;
    if (!Resolve(cast, true))
        return mStatus = BranchStatus::Running;
    ECS& ecs = *cast.ecs;

    const unsigned blast = Spawn<BehaviourVoidBlast>(ecs, "VoidBlast");
    if (blast == 0)
        return mStatus = BranchStatus::Failure;
    ecs.GetComponent<BehaviourVoidBlast>(blast).SetTarget(cast.player);
    // Entity, component manager and Transform are each checked, since a missing one must leave the
    // blast's position untouched.
    if (const unsigned wisp = mDarkWisp.Find(ecs); wisp != 0) {
        if (auto* transforms = ecs.FindComponentManager<Transform>(); transforms != nullptr) {
            if (const Transform* at = transforms->Find(wisp))
                TransformOf(ecs, blast).Translation() = at->GetTranslation();
        }
    }
    if (Physics* body = BodyOf(ecs, blast))
        body->Velocity() = vector2D(0.0f, 0.0f);
    return mStatus = BranchStatus::Failure;
}

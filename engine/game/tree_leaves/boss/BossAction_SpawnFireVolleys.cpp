/*
 * Casts a whole volley within one tick, working out each bolt's direction from the last. Tick
 * takes the direction from boss to player, normalises it and passes it through Turn before each
 * bolt, so the turns add up along the volley. Read and Clone carry the two speeds that shape the
 * bolts' velocity. While the cast cannot be resolved, nothing is spawned.
 */
#include "game/tree_leaves/boss/BossAction_SpawnFireVolleys.h"

#include <cmath>

#include "core/Random.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourFireVolley.h"
#include "world/Physics.h"

void BossAction_SpawnFireVolleys::Read(rapidjson::Value& value) {
    CountedSpellLeaf::Read(value);
    BossNode::ReadFloat(*this, value, "Offset", mOffset);
    BossNode::ReadFloat(*this, value, "speed", mSpeed);
}

namespace {

// The direction turned by the draw k (0 to 5): a quarter turn clockwise or anticlockwise, both signs,
// x or y flipped, or unchanged.
vector2D Turn(const vector2D& aim, int k) {
    switch (k) {
    case 1:
        return vector2D(aim.y, -aim.x);
    case 2:
        return vector2D(-aim.y, aim.x);
    case 3:
        return vector2D(-aim.x, -aim.y);
    case 4:
        return vector2D(-aim.x, aim.y);
    case 5:
        return vector2D(aim.x, -aim.y);
    default:
        return aim;
    }
}

} // namespace

BranchStatus BossAction_SpawnFireVolleys::Tick() {
    BossCast cast;
    if (!Resolve(cast, true))
        return mStatus = BranchStatus::Running;
    ECS& ecs = *cast.ecs;
    const vector2D& target = cast.player;

    // 5, 7, 7, 9, 9, 11, 11 or 13 bolts.
    const int draw = Random::Draw() % 8;
    const int count = draw + 5 + (draw % 2);
    const vector2D from = cast.transform->GetTranslation();
    // The y difference gains twice the target's absolute y: a target at y 30 and a boss at y 50
    // give -20 + 60 = 40.
    vector2D aim(target.x - from.x, (target.y - from.y) + std::fabs(2.0f * target.y));
    const float length = std::sqrt(aim.x * aim.x + aim.y * aim.y);
    // A zero aim cannot be normalised; it stays zero, and so does the velocity computed from it.
    if (length > 0.0f)
        aim = vector2D(aim.x / length, aim.y / length);

    for (int i = 0; i < mMax && i < count; ++i) {
        aim = Turn(aim, Random::Draw() % 6);
        const unsigned volley = Spawn<BehaviourFireVolley>(ecs, "FireVolley");
        if (volley == 0)
            break;
        TransformOf(ecs, volley).Translation() = from;
        ecs.GetComponent<BehaviourFireVolley>(volley).SetTarget(target);
        // mSpeed acts along aim and mOffset along its normal (-y, x): aim (1, 0), speed 300 and
        // offset 20 give (300, 20).
        if (Physics* body = BodyOf(ecs, volley))
            body->Velocity() = vector2D(aim.x * mSpeed - aim.y * mOffset, aim.x * mOffset + aim.y * mSpeed);
    }
    return mStatus = BranchStatus::Running;
}

Branch* BossAction_SpawnFireVolleys::Clone() {
    Branch* copy = CountedSpellLeaf::Clone();
    if (auto* volleys = dynamic_cast<BossAction_SpawnFireVolleys*>(copy)) {
        volleys->mOffset = mOffset;
        volleys->mSpeed = mSpeed;
    }
    return copy;
}

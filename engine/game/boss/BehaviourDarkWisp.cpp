/*
 * Keeps a small companion hovering beside the boss. Anchor works out the spot from the boss's
 * position, its facing and the bob phase; Init jumps there at once, while onUpdate advances the
 * phase first and then closes part of the gap. The boss is looked up on each call of Anchor, so
 * the wisp rests in place while none is found and follows again once one is.
 */
#include "game/boss/BehaviourDarkWisp.h"

#include <cmath>

#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/boss/BehaviourBoss.h"
#include "game/enemy/EnemyLookup.h"
#include "graphics/Animator.h"
#include "world/MapFault.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// Where the wisp floats: this far behind the boss and this far above it, bobbing this much.
constexpr float kBehind = 32.0f;
constexpr float kAbove = 15.0f;
constexpr float kBob = 5.0f;
// Phase per second (one bob in 2 / 3.5 s) and the share of the distance closed per second.
constexpr float kBobRate = 3.5f;
constexpr float kFollowRate = 10.0f;

} // namespace

BehaviourDarkWisp::BehaviourDarkWisp(unsigned entityId) : Behaviour(entityId, BehaviourType::Unit) {}

// The boss lookup and the fault flag are not copied, so a copy starts its own search and can
// report its own missing Transform.
BehaviourDarkWisp::BehaviourDarkWisp(const BehaviourDarkWisp& other) : Behaviour(other), mPhase(other.mPhase) {}

BehaviourDarkWisp& BehaviourDarkWisp::operator=(const BehaviourDarkWisp& other) {
    Behaviour::operator=(other);
    mPhase = other.mPhase;
    return *this;
}

void BehaviourDarkWisp::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    writer.EndObject();
}

bool BehaviourDarkWisp::Anchor(vector2D& anchor) {
    ECS* ecs = ParentECS();
    Transform* own = FindComponent<Transform>();
    if (own == nullptr) {
        ReportMapFaultOnce(mBodyFault, Name(), ID(), "has no Transform; it stays nowhere");
        return false;
    }
    // Filled in before the boss is looked up, so each later return leaves the caller a usable
    // point.
    anchor = own->Translation();
    const unsigned boss = ecs != nullptr ? mBoss.Find(*ecs) : 0;
    Transform* at = boss != 0 ? FindOn<Transform>(*ecs, boss) : nullptr;
    if (at == nullptr)
        return false;
    BehaviourBoss* behaviour = FindOn<BehaviourBoss>(*ecs, boss);
    // Without a boss behaviour the side is unknown: the wisp keeps its own place.
    if (behaviour == nullptr)
        return true;
    const vector2D& bossAt = at->Translation();
    // The sine runs from -1 to 1, so the wisp hangs between 10 and 20 units above the boss.
    const float height = bossAt.y + kAbove + kBob * std::sin(mPhase * kPi);
    anchor = vector2D(behaviour->GetFacing() == 0 ? bossAt.x + kBehind : bossAt.x - kBehind, height);
    return true;
}

void BehaviourDarkWisp::Init() {
    SubscribeEvent();
    mPhase = 0.0f;
    vector2D anchor;
    if (Anchor(anchor))
        FindComponent<Transform>()->Translation() = anchor;
    StateNext() = 0;
}

void BehaviourDarkWisp::onInit() {
    if (Animator* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
}

void BehaviourDarkWisp::onUpdate(float dt) {
    StateNext() = 0;
    if (dt == 0.0f)
        return;
    // The zero check above comes first, so the bob also stops while time stands still.
    mPhase += kBobRate * (Time::Slowed() ? Time::UnscaledDt() : dt);
    vector2D anchor;
    if (!Anchor(anchor))
        return;
    vector2D& at = FindComponent<Transform>()->Translation();
    // Moves a share of the remaining gap: at dt 0.016 that is 0.16, so a gap of 50 units shrinks
    // by 8 in this frame and by less in the next.
    at = at + (anchor - at) * (kFollowRate * dt);
}

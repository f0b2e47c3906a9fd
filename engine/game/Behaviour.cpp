/*
 * Runs an entity's game logic as a state machine stepped by Update, and pushes the entity's body
 * out of the map when its colliders report a hit. SubscribeEvent ties the collision handlers to
 * the collider events under fixed names, and UnSubscribeEvent removes them by the same names. The
 * map handlers first make sure the collider is the entity's own, then look up its Transform and
 * Physics afresh, correct position and velocity, and clear the collider's map-collision flag.
 * Saved data describes a behaviour about to start, not the state it is in.
 */
#include "game/Behaviour.h"

#include <cmath>
#include <exception>
#include <string>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/QWLevelManager.h"
#include "world/Collider.h"
#include "world/ColliderEnvironment.h"
#include "world/ColliderHurt.h"
#include "world/ColliderInteractive.h"
#include "world/ColliderPlatforming.h"
#include "world/MapFault.h"
#include "world/Physics.h"

namespace {

// A landing leaves the body this far inside the floor cell, so the next step touches it again.
constexpr float kFloorSink = 0.9f;

// These names are the keys under which callbacks are registered, looked up and removed, so
// connecting and disconnecting must use the same constant.
constexpr std::string_view kColliderCallback = "Collider";
constexpr std::string_view kInteractiveCallback = "InterativeCollider";
constexpr std::string_view kHurtboxCallback = "HurtboxCollider";
constexpr std::string_view kEnvironmentCallback = "EnvironmentCollider";
constexpr std::string_view kPlatformCallback = "PlatformCollider";

// A missing key keeps the state silently; a value of the wrong kind keeps it and is logged. A
// number such as 1.5, or one too large for an int, counts as the wrong kind.
void ReadState(rapidjson::Value& object, const char* key, int& state) {
    if (!JsonHelper::Has(object, key))
        return;
    if (JsonHelper::IsNumber(object, key) && object[key].IsInt())
        state = object[key].GetInt();
    else
        Log::Line() << "Behaviour: \"" << key << "\" is not an integer; the state is kept";
}

// Subscribing twice has no further effect, because a callback already present under this name and
// behaviour is left alone. A null collider is skipped, so callers can pass the result of a lookup
// directly.
template <auto Handler, class C>
void Connect(C* collider, std::string_view name, Behaviour* behaviour) {
    if (collider != nullptr && !collider->CollisionEvent().HasCallback(name, behaviour))
        collider->CollisionEvent().template SubscribeMethod<Handler>(behaviour, name);
}

template <class C>
void Disconnect(C* collider, std::string_view name, Behaviour* behaviour) {
    if (collider != nullptr)
        collider->CollisionEvent().Unsubscribe(name, behaviour);
}

// The entity's own collider of type C when `collider` is it; null for another entity's (a copied
// subscription may still point at this behaviour).
template <class C>
C* OwnCollider(Behaviour& behaviour, Collider* collider) {
    // The entity ID alone is not enough, since another store can use the same number; the owning
    // store is compared as well.
    if (collider == nullptr || collider->ID() != behaviour.ID() || collider->ParentECS() != behaviour.ParentECS())
        return nullptr;
    // Looking the component up by type also yields a pointer of type C without a cast, and the
    // comparison rejects a different collider of the same entity.
    C* own = behaviour.FindComponent<C>();
    return own == collider ? own : nullptr;
}

std::string WrittenText(const Behaviour& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace

void Behaviour::Read(rapidjson::Value& object) {
    ReadState(object, "Curr", mStateCurr);
    ReadState(object, "Next", mStateNext);
}

// Writes fixed numbers rather than the current state. Once read back, Curr is -1 and Next is 0, so
// the first unfrozen Update sees a difference and enters state 0 through onInit.
void Behaviour::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    writer.Key("Curr");
    writer.Int(-1);
    writer.Key("Next");
    writer.Int(0);
    writer.EndObject();
}

// The type test comes first and spares writing both objects when it fails. Only what Write puts
// out is compared, so with the Write above a difference in the current state does not count.
bool Behaviour::operator==(const Behaviour& other) const {
    return mType == other.mType && WrittenText(*this) == WrittenText(other);
}

void Behaviour::Update(float dt) {
    // While the editor edits the level the game's logic rests: what it would move, turn or stretch
    // is the level as stored, which only the designer changes.
    if (Time::IsFrozen())
        return;
    // onExit still sees the old state and onInit already the new one. Going from 1 to 2, onExit
    // runs with 1, onInit and then onUpdate with 2, all in one step. A further change requested in
    // onInit waits for the next Update.
    if (mStateNext != mStateCurr) {
        onExit();
        mStateCurr = mStateNext;
        onInit();
    }
    onUpdate(dt);
}

void Behaviour::SubscribeEvent() {
    // ColliderInteractive is connected only when there is no plain Collider, so OnCollide is tied
    // to one of the two, not both.
    if (auto* collider = FindComponent<Collider>())
        Connect<&Behaviour::OnCollide>(collider, kColliderCallback, this);
    else
        Connect<&Behaviour::OnCollide>(FindComponent<ColliderInteractive>(), kInteractiveCallback, this);
    Connect<&Behaviour::OnHurtBoxCollide>(FindComponent<ColliderHurt>(), kHurtboxCallback, this);
    Connect<&Behaviour::OnEnvironmentCollide>(FindComponent<ColliderEnvironment>(), kEnvironmentCallback, this);
    Connect<&Behaviour::OnPlatformCollide>(FindComponent<ColliderPlatforming>(), kPlatformCallback, this);
}

void Behaviour::UnSubscribeEvent() {
    // Repeats the choice made in SubscribeEvent; the two must stay alike for the callback to be
    // found again.
    if (auto* collider = FindComponent<Collider>())
        Disconnect(collider, kColliderCallback, this);
    else
        Disconnect(FindComponent<ColliderInteractive>(), kInteractiveCallback, this);
    Disconnect(FindComponent<ColliderHurt>(), kHurtboxCallback, this);
    Disconnect(FindComponent<ColliderEnvironment>(), kEnvironmentCallback, this);
    Disconnect(FindComponent<ColliderPlatforming>(), kPlatformCallback, this);
}

// On false either pointer may be null, so callers must return without using them.
bool Behaviour::FindBody(Transform*& transform, Physics*& physics) {
    transform = FindComponent<Transform>();
    physics = FindComponent<Physics>();
    if (transform != nullptr && physics != nullptr)
        return true;
    ReportMapFaultOnce(mFaultReported, Name(), ID(), "needs a Transform and a Physics to respond to the map");
    return false;
}

void Behaviour::OnEnvironmentCollide(Collider* collider) {
    auto* own = OwnCollider<ColliderEnvironment>(*this, collider);
    Transform* transform = nullptr;
    Physics* physics = nullptr;
    if (own == nullptr || !FindBody(transform, physics))
        return;
    // Points from the closest map point to the collider's centre, the direction in which the body
    // is pushed out.
    vector2D d = own->Translation() - own->ClosestPoint();
    const float dist = std::sqrt(std::fabs(d.x * d.x + d.y * d.y));
    // The x scale serves as the radius. With radius 10 and d (3, 4), the distance is 5 and the
    // overlap 5; d becomes (0.6, 0.8), the halved depth is 2.5, and the body moves by (1.5, 2).
    float depth = own->Scale().x - dist;
    // On the closest point itself there is no direction: nothing moves.
    if (!(d == vector2D()))
        d = d * (1.0f / dist);
    depth *= 0.5f;
    transform->Translation() += d * depth;
    // Only the velocity along the larger part of the push is stopped, so the body can slide along
    // the surface. Equal parts, or no direction at all, stop the y velocity.
    if (std::fabs(depth * d.x) > std::fabs(depth * d.y))
        physics->Velocity().x = 0.0f;
    else
        physics->Velocity().y = 0.0f;
    own->isCollidingWithMap() = false;
}

void Behaviour::OnPlatformCollide(Collider* collider) {
    auto* own = OwnCollider<ColliderPlatforming>(*this, collider);
    Transform* transform = nullptr;
    Physics* physics = nullptr;
    if (own == nullptr || !FindBody(transform, physics))
        return;
    QWLevelManager* level = QWEngine::Instance().Get<QWLevelManager>();
    const Collider::CollisionRecord& record = own->GetCollisionRecord();
    vector2D& translation = transform->Translation();

    // Walls are handled apart from floor and ceiling, so a corner hit corrects both axes in one
    // call. A wall on the right pushes the body left, and the other way round.
    if (record.horizontal == ColliderPlatforming::kWallRight || record.horizontal == ColliderPlatforming::kWallLeft) {
        physics->ExternalAcceleration().x = 0.0f;
        physics->Acceleration().x = 0.0f;
        physics->Velocity().x = 0.0f;
        translation.x +=
            record.horizontal == ColliderPlatforming::kWallRight ? -record.absPenetration.x : record.absPenetration.x;
    }
    if (record.vertical == ColliderPlatforming::kFloor) {
        // A body on its way up keeps its velocity, so a jump that still touches the floor is not
        // cancelled.
        if (physics->GetVerticalDispalcement() != Physics::Rising) {
            physics->Velocity().y = 0.0f;
            physics->GetVerticalDispalcement() = Physics::Grounded;
        }
        // With a penetration of 3 the body rises by 2.1 and stays 0.9 deep. With 0.5 it sinks by
        // 0.4 to the same depth.
        translation.y += record.absPenetration.y - kFloorSink;
        // Replaces whatever external acceleration had built up; without a level manager it becomes
        // zero.
        physics->ExternalAcceleration() = level != nullptr ? level->ResetGravity() : vector2D();
    } else if (record.vertical == ColliderPlatforming::kCeiling) {
        physics->Velocity().y = 0.0f;
        translation.y -= record.absPenetration.y;
    }
    own->isCollidingWithMap() = false;
}

/*
 * Keeps a collider's world-space shape current, tests it against another collider and reports the
 * contact. Read takes size and offset from a layer file, Update derives the world centre from the
 * Transform, and Check, Bounds and Draw work from that stored centre, so a test made before Update
 * still sees the old position. Both shape tests build on Outline, and Tell chooses for one side
 * between its script handler and its event. The queue that Resolve drains is one per process,
 * shared by every collider.
 */
#include "world/Collider.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/SaveFile.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/QWGfx.h"
#include "world/CollisionScript.h"
#include "world/CollisionShapes.h"

namespace {

// Deferred collision actions; only tests queue any.
std::vector<std::function<void()>>& ResolveQueue() {
    // Being local to the function, the queue is built on first use, so it exists however early a
    // caller reaches it.
    static std::vector<std::function<void()>> queue;
    return queue;
}

// A value a layer file can hold: non-finite numbers are written as 0.
void WriteNumber(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer, const char* key, float value) {
    writer.Key(key);
    SaveFile::Double(writer, value, std::string("Collider.") + key);
}

constexpr glm::vec4 kShapeColour{0.5f, 0.9f, 0.95f, 0.6f};
constexpr glm::vec4 kLineColour{1.0f, 1.0f, 0.0f, 0.5f};

} // namespace

Collider::Collider(unsigned entityId) : Component(entityId) {}

Collider::Collider(const Collider& other)
    : Component(other), mType(other.mType), mRidgidBody(other.mRidgidBody), mTranslation(other.mTranslation),
      mOffset(other.mOffset), mScale(other.mScale), mActive(other.mActive), mHandler(other.mHandler),
      mCollisionEvent(other.mCollisionEvent), mRecord(other.mRecord) {}

Collider& Collider::operator=(const Collider& other) {
    if (this == &other)
        return *this;
    Component::operator=(other);
    mCollisionEvent = other.mCollisionEvent;
    mRecord = other.mRecord;
    mType = other.mType;
    mRidgidBody = other.mRidgidBody;
    mTranslation = other.mTranslation;
    mOffset = other.mOffset;
    mScale = other.mScale;
    mActive = other.mActive;
    mHandler = other.mHandler;
    return *this;
}

// The world centre, handler, event and line segment are not compared, so two colliders can be
// equal and still stand in different places or tell different listeners.
bool Collider::operator==(const Collider& other) const {
    return mType == other.mType && mRidgidBody == other.mRidgidBody && mActive == other.mActive &&
           mOffset == other.mOffset && mScale == other.mScale;
}

bool Collider::HasTransform() { return HasComponent<Transform>(); }

// Size and offset start afresh on each read, while type, rigid body and active flag keep their
// present values when their keys are absent.
void Collider::Read(rapidjson::Value& object) {
    Transform* transform = HasTransform() ? &GetComponent<Transform>() : nullptr;
    const vector2D base = transform != nullptr ? transform->Scale() : vector2D(1.0f, 1.0f);
    mScale = base;
    mOffset = vector2D();

    if (JsonHelper::Has(object, "cType")) {
        if (JsonHelper::IsNumber(object, "cType") && object["cType"].IsInt())
            mType = static_cast<ColliderType>(object["cType"].GetInt());
        else
            Log::Line() << "Collider: \"cType\" is not an integer; the shape is kept";
    }
    if (JsonHelper::Has(object, "cRidgidBody")) {
        if (JsonHelper::IsNumber(object, "cRidgidBody") && object["cRidgidBody"].IsInt())
            mRidgidBody = static_cast<RidgidBody>(object["cRidgidBody"].GetInt());
        else
            Log::Line() << "Collider: \"cRidgidBody\" is not an integer; the rigid body is kept";
    }

    // ScaleX is relative to the Transform and wins over Width, which is absolute: with a Transform
    // scale of 32, ScaleX 0.5 gives 16, while Width 16 gives 16 whatever the Transform. Without a
    // Transform a ScaleX is ignored, Width is not consulted either, and the size stays 1.
    if (JsonHelper::IsNumber(object, "ScaleX")) {
        if (transform != nullptr)
            mScale.x = JsonHelper::GetFloat(object, "ScaleX") * base.x;
    } else if (JsonHelper::IsNumber(object, "Width")) {
        mScale.x = JsonHelper::GetFloat(object, "Width");
    }
    if (JsonHelper::IsNumber(object, "ScaleY")) {
        if (transform != nullptr)
            mScale.y = JsonHelper::GetFloat(object, "ScaleY") * base.y;
    } else if (JsonHelper::IsNumber(object, "Height")) {
        mScale.y = JsonHelper::GetFloat(object, "Height");
    }
    mOffset.x = JsonHelper::GetFloat(object, "OffsetX", mOffset.x);
    mOffset.y = JsonHelper::GetFloat(object, "OffsetY", mOffset.y);
    if (JsonHelper::Has(object, "Active"))
        mActive = JsonHelper::GetBool(object, "Active", false);
}

void Collider::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    writer.Key("cRidgidBody");
    writer.Int(static_cast<int>(mRidgidBody));
    writer.Key("Active");
    writer.Bool(mActive);
    writer.Key("cType");
    writer.Int(static_cast<int>(mType));
    // The final size goes out as Width and Height, never as ScaleX and ScaleY, so reading it back
    // does not multiply it by the Transform's scale a second time.
    WriteNumber(writer, "Width", mScale.x);
    WriteNumber(writer, "Height", mScale.y);
    WriteNumber(writer, "OffsetX", mOffset.x);
    WriteNumber(writer, "OffsetY", mOffset.y);
    writer.EndObject();
}

void Collider::Update(float dt) {
    (void)dt;
    // Read without marking the transform changed: its matrix stays as it is. A collider that has not
    // moved is not written, so that the cache line of a still one stays clean.
    if (const Transform* transform = FindComponent<Transform>()) {
        const vector2D centre = transform->GetTranslation() + mOffset;
        // The bytes are compared, not the values: an unchanged NaN centre counts as equal and is
        // not rewritten each frame, whereas a change from 0 to -0 is stored.
        if (std::memcmp(&centre, &mTranslation, sizeof(centre)) != 0)
            mTranslation = centre;
    }
}

void Collider::Draw() const {
    // HasTransform is not const, hence the cast; nothing is modified through it.
    auto* self = const_cast<Collider*>(this);
    QWGfx* gfx = QWEngine::Instance().Get<QWGfx>();
    if (gfx == nullptr)
        return;
    if (self->HasTransform()) {
        // The order matters: the shape is scaled about its own origin and then moved. The other
        // way round, a centre at x = 10 with a width of 2 would be drawn at x = 20.
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(mTranslation.x, mTranslation.y, 0.0f));
        model = glm::scale(model, glm::vec3(mScale.x, mScale.y, 1.0f));
        gfx->AddDebugRenderCall(model, mType, kShapeColour);
    }
    // The segment is in world units: drawn with or without a Transform.
    if (mType == ColliderType::Line && !(mSegment.start == mSegment.end)) {
        const glm::vec4 start(mSegment.start.x, mSegment.start.y, 0.0f, 1.0f);
        glm::vec4 end(mSegment.end.x, mSegment.end.y, 0.0f, 1.0f);
        gfx->AddLineRenderCall(start, end, kLineColour, mSegment.width, false);
    }
}

void Collider::AddLineSegment(const vector2D& start, const vector2D& end, float width) {
    // The end points are stored as given. Update moves only the centre, so a line that should
    // follow its entity has to be set again after each move.
    mSegment.start = start;
    mSegment.end = end;
    mSegment.width = width;
}

void Collider::SetCollisionHandler(HandlerFunction handler) {
    if (handler != nullptr)
        mHandler = handler;
}

// Inline: the shape tests below call it for every collider they visit.
inline CollisionShape Collider::Outline() const {
    CollisionShape shape{mType, mTranslation, mScale, {}, {}, false};
    // Only a line reads its segment (it lies in a later cache line).
    if (mType == ColliderType::Line) {
        shape.start = mSegment.start;
        shape.end = mSegment.end;
    }
    return shape;
}

inline CollisionShape Collider::Shape() {
    CollisionShape shape = Outline();
    // The Transform lookup is made only here, so Bounds, which uses Outline directly, does without
    // it.
    shape.placed = HasTransform();
    return shape;
}

bool Collider::ColliderIsColliding(Collider* other) {
    if (other == nullptr)
        return false;
    return ShapesOverlap(Shape(), other->Shape());
}

// Where a shape can meet another does not depend on its entity being placed.
BoundingBox Collider::Bounds() { return ShapeBounds(Outline()); }

void Collider::Tell(Collider* other) {
    // The event is skipped only when the script system reports that it took the contact. With no
    // handler, no script system, or a false result, the event is invoked instead.
    if (mHandler != nullptr)
        if (CollisionScript* scripts = CollisionScript::slot.Get(); scripts != nullptr && scripts->Tell(*this, other))
            return;
    mCollisionEvent.Invoke(other);
}

void Collider::Check(Collider* other) {
    if (other == nullptr)
        return;
    // Nobody would hear of a contact (tested first: it is the cheaper test).
    if (mHandler == nullptr && !mCollisionEvent.HasActions() && other->mHandler == nullptr &&
        !other->mCollisionEvent.HasActions())
        return;
    // One successful test serves both sides, so a pair needs to be offered only once, in either
    // order.
    if (!ColliderIsColliding(other))
        return;
    // The first side's handlers may remove either collider; the second side is told only while
    // both are still stored.
    IComponentManager* selfManager = Manager();
    // Managers and ids are taken before the first Tell, because afterwards either collider may be
    // gone and its members must not be read.
    IComponentManager* otherManager = other->Manager();
    const unsigned selfId = ID();
    const unsigned otherId = other->ID();
    Tell(other);
    // The stored address is compared, not just its presence: if a handler removed a collider and
    // gave the same entity a new one elsewhere, the old pointer still counts as gone. A collider
    // without a manager counts as kept.
    const bool selfKept = selfManager == nullptr || selfManager->TryGet(selfId) == this;
    const bool otherKept = otherManager == nullptr || otherManager->TryGet(otherId) == other;
    if (selfKept && otherKept)
        other->Tell(this);
}

void Collider::QueueForTests(std::function<void()> action) { ResolveQueue().push_back(std::move(action)); }

void Collider::Resolve() {
    auto& queue = ResolveQueue();
    while (!queue.empty()) {
        // The action is moved out and popped before it runs, since it may queue more and so
        // reallocate the vector. With A and B queued, B runs first; if B queues C, C runs next and
        // A last, all in this call. An action that always queues another would keep the loop from
        // ending.
        std::function<void()> action = std::move(queue.back());
        queue.pop_back();
        action();
    }
}

#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "core/Action.h"
#include "core/vector2D.h"
#include "ecs/BroadPhase.h"
#include "ecs/Component.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/RenderData.h"
#include "world/NavigationGrid.h"

struct CollisionShape;

// Collision role of a collider in the pair pass: 1 marks a mover, tested against every other
// collider of its manager; every other value is passive, and an active collider above 1 ends its
// manager's pass.
enum RidgidBody : int {};

// The collision shape of an entity. Once a frame the layer's collision pass refreshes the world
// centre and offers pairs of colliders of one manager to Check; on an overlap each side hears of
// the other through its script's handler or its CollisionEvent.
class Collider : public Component {
public:
    // A script library's collision handler: (self, other).
    using HandlerFunction = void (*)(Collider* self, Collider* other);

    struct ColliderLineSegment {
        vector2D start;
        vector2D end;
        float width = 0.0f;
    };

    // The last tile-map contact.
    struct CollisionRecord {
        std::int32_t vertical = 0;
        std::int32_t horizontal = 0;
        std::vector<std::int32_t> contacts;
        vector2D offset;
        vector2D penetration;
        vector2D absPenetration;
        std::int32_t tileType = 0;
        NavNode tile;
    };

    explicit Collider(unsigned entityId);
    // The line segment is not copied: a copy keeps (or starts with) its own.
    Collider(const Collider& other);
    Collider& operator=(const Collider& other);
    // Every value a layer file stores: shape, rigid body, active flag, size and offset.
    bool operator==(const Collider& other) const;

    static std::string_view TypeName() { return "Collider"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Collider(*this); }
    // Colliders are drawn only while debug drawing is on.
    static constexpr bool kDrawsForDebugOnly = true;

    void Read(rapidjson::Value& object) override;
    void Update(float dt) override;
    // What the update reads of its entity's other components, fetched from memory while the pass
    // updates the colliders before it: the Transform's first line, which holds its translation.
    static void FetchForUpdate(const ECS* store, unsigned entityId) {
        if (const ComponentManager<Transform>* transforms =
                store != nullptr ? store->FindComponentManager<Transform>() : nullptr)
            transforms->Fetch(entityId);
    }
    void Draw() const override;
    int Priority() const override { return 3; }
    // Tests this collider against the other and, on an overlap, tells both sides.
    virtual void Check(Collider* other);
    // Starts fetching who hears of this collider's contacts, for a pass that will soon Check it: the
    // event's list, then (once that has arrived) its first callback.
    void FetchListenerList() const { mCollisionEvent.FetchList(); }
    void FetchFirstListener() const { mCollisionEvent.FetchFirst(); }
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) const;

    HandlerFunction Handler() const { return mHandler; }
    vector2D& Translation() { return mTranslation; }
    vector2D& Scale() { return mScale; }
    vector2D& Offset() { return mOffset; }
    ColliderType& Type() { return mType; }
    RidgidBody& RidgidbodyType() { return mRidgidBody; }
    ColliderLineSegment& Segment() { return mSegment; }
    bool& IsActive() { return mActive; }
    Action<Collider*>& CollisionEvent() { return mCollisionEvent; }
    ColliderType GetColliderType() const { return mType; }
    CollisionRecord& GetCollisionRecord() { return mRecord; }

    void AddLineSegment(const vector2D& start, const vector2D& end, float width);
    void SetLineColliderWidth(float width) { mSegment.width = width; }
    // A null handler is ignored: a handler once set stays.
    void SetCollisionHandler(HandlerFunction handler);
    // For the script system only: the library that held the handler's code was unloaded.
    void ClearCollisionHandler() { mHandler = nullptr; }
    void SetCollisionscale(const vector2D& scale) { mScale = scale; }
    void SetCollisionOffset(const vector2D& offset) { mOffset = offset; }

    // Runs the module's deferred collision actions, newest first, until none is left.
    static void Resolve();
    // Test support: defers an action to the next Resolve (nothing in the engine defers any).
    static void QueueForTests(std::function<void()> action);

    // Where this collider can meet another (see ShapeBounds), as the next Check would see it.
    BoundingBox Bounds();

protected:
    // True when the two shapes overlap (no side effects).
    bool ColliderIsColliding(Collider* other);

private:
    bool HasTransform();
    // What the shape tests read of this collider; Outline leaves out whether it is placed.
    CollisionShape Shape();
    CollisionShape Outline() const;
    // A handler only replaces the event on an entity that runs a script (CollisionScript.h).
    void Tell(Collider* other);

    // What the update and the gathering of every collider read lies in the collider's first cache
    // line, what a tested pair reads besides (who hears of a contact) in the second; the segment,
    // which only lines read, and the record of the last map contacts, which only map colliders use,
    // come last.
    ColliderType mType = ColliderType::None;
    RidgidBody mRidgidBody = static_cast<RidgidBody>(-1);
    vector2D mTranslation;
    vector2D mOffset;
    vector2D mScale;
    bool mActive = true;
    HandlerFunction mHandler = nullptr;
    Action<Collider*> mCollisionEvent;
    ColliderLineSegment mSegment;
    CollisionRecord mRecord;
};

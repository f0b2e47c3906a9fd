#pragma once
#include <string_view>

#include "ecs/Component.h"

// Collision role of a collider in the pair pass: 1 marks a mover, tested against every other
// collider of its manager; every other value is passive.
enum RidgidBody : int { };

// Minimal collider interface used by the store's collision passes; the shapes, the shape tests
// and the collision events come with the world components.
class Collider : public Component {
public:
    explicit Collider(unsigned entityId) : Component(entityId) {}

    static std::string_view TypeName() { return "Collider"; }
    std::string_view Name() const override { return TypeName(); }
    void Read(rapidjson::Value& object) override;
    void Update(float dt) override { (void)dt; }
    void Draw() const override {}
    int Priority() const override { return 3; }
    // Tests this collider against the other and, on a hit, raises both sides' handlers.
    virtual void Check(Collider* other) { (void)other; }

    RidgidBody& RidgidbodyType() { return mRidgidBody; }
    bool& IsActive() { return mActive; }

private:
    RidgidBody mRidgidBody = static_cast<RidgidBody>(-1);
    bool mActive = true;
};

class ColliderHurt : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderHurt"; }
    std::string_view Name() const override { return TypeName(); }
};

class ColliderInteractive : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderInteractive"; }
    std::string_view Name() const override { return TypeName(); }
};

// Colliders tested against the tile map, on the store's worker threads.
class ColliderEnvironment : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderEnvironment"; }
    std::string_view Name() const override { return TypeName(); }
    virtual void CheckMapCollision() {}
};

class ColliderPlatforming : public Collider {
public:
    using Collider::Collider;
    static std::string_view TypeName() { return "ColliderPlatforming"; }
    std::string_view Name() const override { return TypeName(); }
    virtual void CheckMapCollision() {}
};

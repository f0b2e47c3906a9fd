/*
 * Checks BehaviourStub on one entity that also carries a transform, physics and both colliders.
 * The stub is first written to JSON and read into a second object, then Init, a hand-raised
 * platform event and Shutdown follow on the same ECS.
 */
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/level/BehaviourStub.h"
#include "world/Collider.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

namespace {

std::string Written(const Behaviour& behaviour) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    behaviour.Write(writer);
    // The returned string copies the text before the local buffer that owns it is destroyed.
    return buffer.GetString();
}

// The stub writes its type alone, reads back equal, subscribes while it lives and leaves its entity
// where a platform contact finds it.
TEST(BehaviourStub, WritesOnlyItsTypeSubscribesWhileItLivesAndIgnoresEvents) {
    ECS ecs;
    const unsigned id = ecs.EManager().Create();
    for (auto type : {Transform::TypeName(), Physics::TypeName(), Collider::TypeName(), ColliderPlatforming::TypeName(),
                      BehaviourStub::TypeName()})
        ecs.EManager().Add(id, "", std::string(type));
    ecs.AddComponent<Transform>(id).Translation() = vector2D(5.0f, 6.0f);
    ecs.AddComponent<Physics>(id);
    Collider& collider = ecs.AddComponent<Collider>(id);
    ColliderPlatforming& feet = ecs.AddComponent<ColliderPlatforming>(id);
    BehaviourStub& stub = ecs.AddComponent<BehaviourStub>(id);

    rapidjson::Document written;
    written.Parse(Written(stub).c_str());
    // Fatal on failure, because MemberCount and the key lookup below require a JSON object.
    ASSERT_TRUE(written.IsObject());
    EXPECT_EQ(written.MemberCount(), 1u);
    EXPECT_STREQ(written["type"].GetString(), "BehaviourStub");
    BehaviourStub readBack(7);
    readBack.Read(written);
    EXPECT_TRUE(readBack == stub);

    ecs.Init();
    EXPECT_TRUE(collider.CollisionEvent().HasCallback("Collider", &stub));
    EXPECT_TRUE(feet.CollisionEvent().HasCallback("PlatformCollider", &stub));
    // Raised by hand, with no collision pass or Update, so a changed position could only come from
    // a callback on this event; (5, 6) was set before Init.
    feet.CollisionEvent().Invoke(&feet);
    EXPECT_EQ(ecs.GetComponent<Transform>(id).Translation(), vector2D(5.0f, 6.0f));

    ecs.Shutdown();
    EXPECT_FALSE(collider.CollisionEvent().HasActions());
    EXPECT_FALSE(feet.CollisionEvent().HasActions());
}

} // namespace

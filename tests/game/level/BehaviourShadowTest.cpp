/*
 * Drives one BehaviourShadow through a real ECS beside the ColliderPlatforming whose event it
 * listens to, from stored JSON through Init, two updates, a write and Shutdown.
 */
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ecs/ECS.h"
#include "game/level/BehaviourShadow.h"
#include "support/EngineHarness.h"
#include "world/ColliderPlatforming.h"

namespace {

// Read as a layer file stores it, the shadow subscribes on entering its first state and leaves no
// subscription behind when it shuts down.
TEST(BehaviourShadow, SubscribesWhileInAStateAndNotAfterShutdown) {
    qwtest::EngineHarness engine; // no module registered
    ECS ecs;
    const unsigned id = ecs.EManager().Create();
    ecs.EManager().Add(id, "", std::string(ColliderPlatforming::TypeName()));
    ColliderPlatforming& collider = ecs.AddComponent<ColliderPlatforming>(id);
    ecs.EManager().Add(id, "", std::string(BehaviourShadow::TypeName()));
    BehaviourShadow& shadow = ecs.AddComponent<BehaviourShadow>(id);
    rapidjson::Document stored;
    stored.Parse(R"({"type": "BehaviourShadow", "Curr": -1, "Next": 0})");
    shadow.Read(stored);

    ecs.Init();
    // Init alone must not subscribe; the callback is expected only once the updates have run.
    EXPECT_FALSE(collider.CollisionEvent().HasActions());
    ecs.Update();
    ecs.Update();
    EXPECT_TRUE(collider.CollisionEvent().HasCallback("PlatformCollider", &shadow));

    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    shadow.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    EXPECT_EQ(std::string(written["type"].GetString()), "BehaviourShadow");
    // Two updates have run since Read, yet the written keys must still be the stored -1 and 0.
    EXPECT_EQ(written["Curr"].GetInt(), -1);
    EXPECT_EQ(written["Next"].GetInt(), 0);

    ecs.Shutdown();
    // The collider reference is used after Shutdown, so this check relies on Shutdown leaving the
    // component's storage alive.
    EXPECT_FALSE(collider.CollisionEvent().HasActions());
}

} // namespace

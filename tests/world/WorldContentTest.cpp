/*
 * Loads a level from the real game data and checks that the player and the crate are set up to
 * collide, then runs one collision pass by hand. The scene manager and the entity factory must
 * both be initialised before the level is loaded, and the working directory must already be the
 * source tree.
 */
#include <gtest/gtest.h>

#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "world/ColliderHurt.h"
#include "world/CollisionPass.h"
#include "world/Physics.h"
#include "support/LogCapture.h"

using namespace scenetest;

// The first package of the game's own Data folder: the player carries a body, a collider and a
// hurt box, and the crate beside it is a passive collider that the player's collider touches.
TEST(WorldContent, PlayerTouchesTheCrateInTheFirstLevel) {
    SceneWorld world;
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    QWEntityFactory& factory = world.engine.Add<QWEntityFactory>();
    qwtest::LogCapture logCapture;
    scenes.Init();
    factory.Init();
    scenes.SwitchScene("Level One", false, -1.0f);
    scenes.LoadScene("");
    // Drops what loading printed; this test does not judge it.
    logCapture.Take();

    Scene* field = scenes.GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned player = Named(*field, "Player");
    const unsigned crate = Named(*field, "Crate");
    ASSERT_NE(player, 0u);
    ASSERT_NE(crate, 0u);
    ASSERT_TRUE(ecs.HasComponent<Physics>(player));
    ASSERT_TRUE(ecs.HasComponent<ColliderHurt>(player));
    ASSERT_TRUE(ecs.HasComponent<Collider>(player));
    ASSERT_TRUE(ecs.HasComponent<Collider>(crate));
    EXPECT_TRUE(ecs.GetComponent<Physics>(player).HasGravity());
    Collider& body = ecs.GetComponent<Collider>(player);
    Collider& box = ecs.GetComponent<Collider>(crate);
    EXPECT_EQ(body.RidgidbodyType(), 1);
    EXPECT_EQ(box.RidgidbodyType(), 0);
    EXPECT_EQ(box.Scale(), vector2D(96, 96));

    std::vector<unsigned> touched;
    // Subscribed on the crate, so the player is the other side. Comparing the whole list also
    // fails on a second contact or a repeated event.
    box.CollisionEvent().Subscribe([&](Collider* other) { touched.push_back(other->ID()); }, "Test");
    CheckCollisions(ecs);
    EXPECT_EQ(touched, std::vector<unsigned>{player});
    scenes.Shutdown();
    scenes.Unload();
}

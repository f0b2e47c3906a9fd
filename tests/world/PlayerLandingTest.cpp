#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "game/QWLevelManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

using namespace scenetest;

namespace {

double gClock = 0.0;
double FrameClock() { return gClock; }

// The first level as the game ships it: the player starts in the air above the floor (top at
// y = -256), falls under gravity and comes to rest standing on it, 0.9 inside the floor cells.
TEST(PlayerLanding, PlayerFallsOntoTheLevelOneFloorAndStands) {
    SceneWorld world;
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    Texture::SetTaskRunner([](std::function<void()>) {});
    QWSpriteSourceManager sources;
    QWTilesetManager tilesets;
    QWNavigationMesh navigation;
    QWLevelManager level;
    QWSceneManager scenes;
    QWEntityFactory factory;
    QWEngine::Instance().Add(&sources, QWSpriteSourceManager::Name());
    QWEngine::Instance().Add(&tilesets, QWTilesetManager::Name());
    QWEngine::Instance().Add(&navigation, QWNavigationMesh::Name());
    QWEngine::Instance().Add(&level, QWLevelManager::Name());
    QWEngine::Instance().Add(&scenes, QWSceneManager::Name());
    QWEngine::Instance().Add(&factory, QWEntityFactory::Name());
    gClock = 0.0;
    Time::ResetForTests();
    Time::SetClockSource(&FrameClock);
    auto frame = [&] {
        gClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        scenes.Update();
    };
    // The game's own way in: a switch request, then frames through the load screen.
    testing::internal::CaptureStdout();
    scenes.Init();
    factory.Init();
    scenes.SwitchScene("Level One", false, -1.0f);
    for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
        frame();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(scenes.SwitchPending());

    Scene* field = scenes.GetScene("Main Game");
    ASSERT_NE(field, nullptr);
    ECS& ecs = *field->GetECS();
    const unsigned player = Named(*field, "Player");
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs.HasComponent<ColliderPlatforming>(player));
    ASSERT_FALSE(navigation.Grid().Cells().empty());
    Transform& transform = ecs.GetComponent<Transform>(player);
    Physics& physics = ecs.GetComponent<Physics>(player);
    const float start = transform.Translation().y;

    // Two seconds of 60 frames, each a real scene-manager frame.
    std::vector<float> heights;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 120; ++i) {
        frame();
        heights.push_back(transform.Translation().y);
    }
    testing::internal::GetCapturedStdout();

    // It fell ...
    EXPECT_LT(heights[10], start - 1.0f);
    // ... and stands: the last second without a change of height, grounded, at the floor.
    for (size_t i = 60; i < heights.size(); ++i)
        EXPECT_EQ(heights[i], heights.back()) << "frame " << i;
    EXPECT_EQ(physics.GetVerticalDispalcement(), Physics::Grounded);
    EXPECT_EQ(physics.Velocity().y, 0.0f);
    ColliderPlatforming& feet = ecs.GetComponent<ColliderPlatforming>(player);
    const float bottom = feet.Translation().y - feet.Scale().y / 2.0f;
    EXPECT_NEAR(bottom, -256.0f - 0.9f, 0.01f);
    EXPECT_EQ(feet.GetCollisionRecord().vertical, ColliderPlatforming::kFloor);

    scenes.Shutdown();
    scenes.Unload();
    sources.Shutdown();
    Texture::SetTaskRunner(nullptr);
    Time::SetClockSource(nullptr);
    Time::ResetForTests();
    delete navigation.GetPolymap();
    navigation.GetPolymap() = nullptr;
}

} // namespace

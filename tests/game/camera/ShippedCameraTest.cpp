#include <cmath>

#include <gtest/gtest.h>

#include "core/Time.h"
#include "game/QWLevelManager.h"
#include "game/camera/BehaviourScreenShake.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/Texture.h"
#include "scene/QWEntityFactory.h"
#include "scene/QWSceneManager.h"
#include "scene/SceneFixture.h"
#include "world/QWNavigationMesh.h"
#include "world/QWTilesetManager.h"

using namespace scenetest;

namespace {

double gClock = 0.0;

// The first level as the game ships it, entered the game's own way, with the camera module.
class ShippedCamera : public ::testing::Test {
protected:
    void SetUp() override {
        Texture::SetTaskRunner([](std::function<void()>) {});
        for (auto [module, name] : {std::pair<Module*, std::string_view>{&sources, QWSpriteSourceManager::Name()},
                                    {&tilesets, QWTilesetManager::Name()},
                                    {&navigation, QWNavigationMesh::Name()},
                                    {&level, QWLevelManager::Name()},
                                    {&cameras, QWCameraController::Name()},
                                    {&scenes, QWSceneManager::Name()},
                                    {&factory, QWEntityFactory::Name()}})
            QWEngine::Instance().Add(module, std::string(name));
        gClock = 0.0;
        Time::ResetForTests();
        Time::SetClockSource([] { return gClock; });
        testing::internal::CaptureStdout();
        cameras.Init();
        scenes.Init();
        factory.Init();
        scenes.SwitchScene("Level One", false, -1.0f);
        for (int i = 0; i < 600 && scenes.SwitchPending(); ++i)
            Frame();
        testing::internal::GetCapturedStdout();
        ASSERT_FALSE(scenes.SwitchPending());
        field = scenes.GetScene("Main Game");
        ASSERT_NE(field, nullptr);
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override {
        scenes.Shutdown();
        scenes.Unload();
        cameras.Shutdown();
        sources.Shutdown();
        Texture::SetTaskRunner(nullptr);
        Time::SetClockSource(nullptr);
        Time::ResetForTests();
        delete navigation.GetPolymap();
        navigation.GetPolymap() = nullptr;
    }
    void Frame() {
        gClock += 1.0 / 60.0;
        Time::UpdateDeltaTime();
        cameras.Update();
        scenes.Update();
    }
    glm::vec2 Camera() {
        const glm::vec3 p = cameras.GetMainCamera()->GetTranslationVec3();
        return {p.x, p.y};
    }
    glm::vec2 Player() {
        const vector2D& p = field->GetECS()->GetComponent<Transform>(player).Translation();
        return {p.x, p.y};
    }

    SceneWorld world;
    qwtest::ScopedCwd cwd{qwtest::SourceDir()};
    QWSpriteSourceManager sources;
    QWTilesetManager tilesets;
    QWNavigationMesh navigation;
    QWLevelManager level;
    QWCameraController cameras;
    QWSceneManager scenes;
    QWEntityFactory factory;
    Scene* field = nullptr;
    unsigned player = 0;
};

TEST_F(ShippedCamera, TheMainCameraFollowsThePlayerAcrossTheLevel) {
    ASSERT_NE(cameras.GetMainCamera(), nullptr);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_LT(glm::length(Camera() - Player()), 10.0f);
    // Carried 800 units to the right, the player is caught up with within two seconds: fast while
    // far, then ever slower.
    field->GetECS()->GetComponent<Transform>(player).Translation().x += 800.0f;
    Frame();
    EXPECT_GT(glm::length(Camera() - Player()), 100.0f);
    for (int i = 0; i < 120; ++i)
        Frame();
    testing::internal::GetCapturedStdout();
    EXPECT_LT(glm::length(Camera() - Player()), 10.0f);
}

TEST_F(ShippedCamera, TheThreeScreenShakersShakeAndGo) {
    for (const char* name : {"ScreenShaker", "ScreenShaker2", "ScreenShaker3"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        const Entity shaker = factory.SpawnArchetype(name);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(shaker.ID(), 0u) << out;
        ECS& ecs = *field->GetECS();
        ASSERT_TRUE(ecs.HasComponent<BehaviourScreenShake>(shaker.ID()));
        const float duration = ecs.GetComponent<BehaviourScreenShake>(shaker.ID()).Duration();
        EXPECT_GT(duration, 0.0f);
        EXPECT_GT(ecs.GetComponent<BehaviourScreenShake>(shaker.ID()).Magnitude(), 0.0f);
        const int frames = static_cast<int>(std::ceil(duration * 60.0f)) + 3;
        for (int i = 0; i < frames; ++i)
            Frame();
        EXPECT_FALSE(ecs.EManager().EntityExists(shaker.ID()));
    }
}

} // namespace

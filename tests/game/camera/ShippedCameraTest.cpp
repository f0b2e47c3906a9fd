#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/camera/BehaviourScreenShake.h"
#include "graphics/QWCameraController.h"
#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// The first level as the game ships it, with the camera module.
class ShippedCamera : public ::testing::Test {
protected:
    void SetUp() override {
        level.engine.Add(cameras);
        cameras.Init();
        level.Load("Level One");
        field = level.Field();
        ASSERT_NE(field, nullptr);
        player = Named(*field, "Player");
        ASSERT_NE(player, 0u);
    }
    void TearDown() override { cameras.Shutdown(); }
    void Frame() { level.Frame(); }
    glm::vec2 Camera() {
        const glm::vec3 p = cameras.GetMainCamera()->GetTranslationVec3();
        return {p.x, p.y};
    }
    glm::vec2 Player() {
        const vector2D& p = field->GetECS()->GetComponent<Transform>(player).Translation();
        return {p.x, p.y};
    }

    // Outlives the level, whose camera handlers withdraw their cameras from it.
    QWCameraController cameras;
    qwtest::ShippedLevel level;
    Scene* field = nullptr;
    unsigned player = 0;
};

TEST_F(ShippedCamera, TheMainCameraFollowsThePlayerAcrossTheLevel) {
    ASSERT_NE(cameras.GetMainCamera(), nullptr);
    qwtest::LogCapture logCapture;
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
    logCapture.Take();
    EXPECT_LT(glm::length(Camera() - Player()), 10.0f);
}

TEST_F(ShippedCamera, TheThreeScreenShakersShakeAndGo) {
    for (const char* name : {"ScreenShaker", "ScreenShaker2", "ScreenShaker3"}) {
        SCOPED_TRACE(name);
        qwtest::LogCapture logCapture;
        const Entity shaker = level.factory.SpawnArchetype(name);
        const std::string out = logCapture.Take();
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

namespace {

// The three backdrop layers follow the camera each by its own share: the far peaks most, the near pines
// least, so that they scroll against each other.
TEST_F(ShippedCamera, TheBackdropLayersScrollAgainstEachOther) {
    Scene* scenery = level.scenes.GetScene("Level One Scenery");
    ASSERT_NE(scenery, nullptr);
    ECS& ecs = *scenery->GetECS();
    const char* names[] = {"BackdropFar", "BackdropMiddle", "BackdropNear"};
    float before[3];
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 120; ++i)
        Frame();
    for (int i = 0; i < 3; ++i)
        before[i] = ecs.GetComponent<Transform>(Named(*scenery, names[i])).Translation().x;
    const float cameraBefore = Camera().x;
    field->GetECS()->GetComponent<Transform>(player).Translation().x += 800.0f;
    for (int i = 0; i < 120; ++i)
        Frame();
    logCapture.Take();
    const float moved = Camera().x - cameraBefore;
    ASSERT_GT(moved, 700.0f);
    float share[3];
    for (int i = 0; i < 3; ++i)
        share[i] = (ecs.GetComponent<Transform>(Named(*scenery, names[i])).Translation().x - before[i]) / moved;
    EXPECT_NEAR(share[0], 0.95f, 0.01f);
    EXPECT_NEAR(share[1], 0.7f, 0.01f);
    EXPECT_NEAR(share[2], 0.4f, 0.01f);
}

} // namespace

namespace {

// Level One's camera trigger over the arena, by the free-standing wall block: walking into it, the
// zoom eases in (no frame changes it by more than a little, the first ones least), never comes closer
// than the level's own view, and the platforms around the wall block stay on the screen.
TEST_F(ShippedCamera, TheArenasCameraTriggerEasesAndKeepsTheNextPlatformsInView) {
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 60; ++i)
        Frame();
    const float levelZoom = cameras.GetMainCamera()->GetZoomMat2()[0][0];
    struct Platform {
        const char* what;
        glm::vec2 centre; // a cell's centre: x = -1888 + 64 column, y = 608 - 64 row
    };
    const Platform kPlatforms[] = {{"the ledge short of the wall block", {480.0f, -160.0f}},
                                   {"the top of the wall block", {704.0f, -32.0f}},
                                   {"the ledge over the wall block", {768.0f, -32.0f}},
                                   {"the floor beyond the wall block", {1056.0f, -288.0f}}};
    std::string wrong;
    for (float heroX : {450.0f, 600.0f, 900.0f}) {
        Transform& body = field->GetECS()->GetComponent<Transform>(player);
        body.Translation() = vector2D(heroX, -190.0f);
        field->GetECS()->GetComponent<Physics>(player).OldTranslation() = body.Translation();
        float before = cameras.GetMainCamera()->GetZoomMat2()[0][0];
        float firstStep = 0.0f, largestStep = 0.0f;
        for (int i = 0; i < 240; ++i) {
            Frame();
            const float now = cameras.GetMainCamera()->GetZoomMat2()[0][0];
            if (i == 0)
                firstStep = std::abs(now - before);
            largestStep = std::max(largestStep, std::abs(now - before));
            before = now;
            if (now < levelZoom - 1e-4f)
                wrong += "closer than the level's view at " + std::to_string(heroX) + "; ";
        }
        EXPECT_LE(firstStep, 0.002f) << "the zoom jumps at " << heroX;
        EXPECT_LE(largestStep, 0.01f) << "the zoom jumps at " << heroX;
        const glm::vec3 at = cameras.GetMainCamera()->GetTranslationVec3();
        const float zoom = cameras.GetMainCamera()->GetZoomMat2()[0][0];
        const glm::vec2 half(1920.0f * zoom / 2.0f, 1080.0f * zoom / 2.0f);
        for (const Platform& platform : kPlatforms)
            if (std::abs(platform.centre.x - at.x) > half.x - 32.0f ||
                std::abs(platform.centre.y - at.y) > half.y - 32.0f)
                wrong += std::string(platform.what) + " off the screen at " + std::to_string(heroX) + "; ";
    }
    logCapture.Take();
    EXPECT_EQ(wrong, "");
}

} // namespace

#include <vector>

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/ShippedLevel.h"
#include "world/ColliderPlatforming.h"
#include "world/Physics.h"

using namespace scenetest;

namespace {

// The first level as the game ships it: the player starts in the air above the floor (top at
// y = -256), falls under gravity and comes to rest standing on it, 0.9 inside the floor cells.
TEST(PlayerLanding, PlayerFallsOntoTheLevelOneFloorAndStands) {
    qwtest::ShippedLevel run;
    const std::string loadOutput = run.Load("Level One");
    Scene* field = run.Field();
    ASSERT_NE(field, nullptr) << loadOutput;
    ECS& ecs = *field->GetECS();
    const unsigned player = Named(*field, "Player");
    ASSERT_NE(player, 0u);
    ASSERT_TRUE(ecs.HasComponent<ColliderPlatforming>(player));
    ASSERT_FALSE(run.navigation.Grid().Cells().empty());
    Transform& transform = ecs.GetComponent<Transform>(player);
    Physics& physics = ecs.GetComponent<Physics>(player);
    const float start = transform.Translation().y;

    // Two seconds of 60 frames, each a real scene-manager frame.
    std::vector<float> heights;
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 120; ++i) {
        run.Frame();
        heights.push_back(transform.Translation().y);
    }
    logCapture.Take();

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
}

} // namespace

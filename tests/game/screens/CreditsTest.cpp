/*
 * Runs credits lines through whole frames of a small world with a fake window: lines rise, a line
 * past the top edge is removed, and the last one ends the credits through its splash screen timer.
 * The window goes into the shared port slot before a line is made, and its height sets where the
 * top edge lies. Results are read after world.Frame(), since the lines are acted on there.
 */
#include <gtest/gtest.h>

#include "core/WindowPort.h"
#include "ecs/Tag.h"
#include "game/camera/CameraWorld.h"
#include "game/screens/BehaviourCredits.h"
#include "game/screens/BehaviourSplashScreen.h"
#include "graphics/QWCameraController.h"

namespace {

struct SizedWindow : WindowPort {
    bool HasWindow() const override { return true; }
    void GetSize(int& w, int& h) const override {
        w = 1920;
        h = height;
    }
    void SetTitle(const char*) override {}
    void PollEvents() override {}
    // Left writable so a test can make the window taller between frames; GetSize reads it at each
    // call.
    int height = 1080;
};

// A credits layer: the camera module holds the camera "other" (no game camera), the window is 1080
// high, and each line is 100 units high.
class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowPort::slot.Install(&window);
        cameras.AddCamera("other", glm::vec2(0.0f), 0.0f, glm::vec2(1.0f));
    }

    unsigned Line(float y, bool physics = true) {
        const unsigned id = world.Make("Line", 0.0f, y);
        world.Get<Transform>(id).Scale() = vector2D(600.0f, 100.0f);
        if (physics)
            world.Add<Physics>(id);
        world.Add<Tag>(id).SetTag("Credits");
        world.Add<BehaviourCredits>(id);
        return id;
    }
    bool Alive(unsigned id) { return world.ecs.EManager().EntityExists(id); }
    float Y(unsigned id) { return world.Get<Transform>(id).Translation().y; }

    SizedWindow window;
    cameratest::CameraWorld world;
    // Refers to a module owned by world.engine, so it must stay declared after world.
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
};

TEST_F(CreditsTest, LinesRiseAndAreRemovedOnceAboveTheTopOfTheWindow) {
    const unsigned low = Line(0.0f);
    const unsigned high = Line(600.0f); // above (1080 + 100) / 2 = 590
    world.Frame();
    EXPECT_EQ(world.Get<Physics>(low).Velocity(), vector2D(0.0f, 100.0f));
    world.Frame();
    EXPECT_TRUE(Alive(low));
    EXPECT_GT(Y(low), 0.0f);
    EXPECT_FALSE(Alive(high));

    // The same height in a taller window is still on screen.
    window.height = 1500;
    // At a height of 1500 the limit is (1500 + 100) / 2 = 800, so 600 now lies below it.
    const unsigned again = Line(600.0f);
    world.Frame();
    world.Frame();
    EXPECT_TRUE(Alive(again));
}

TEST_F(CreditsTest, TheLastLineEndsTheCreditsOnlyOnceTheOthersAreGone) {
    const unsigned other = Line(500.0f);
    const unsigned last = Line(700.0f);
    auto& splash = world.Add<BehaviourSplashScreen>(last, R"({"ScreenTime": 30})");
    world.Frame();
    // Above the top but not alone: it stays and keeps rising.
    EXPECT_TRUE(Alive(last));
    EXPECT_GT(splash.Timer(), 0.0f);
    // The other line has 90 units to climb, from 500 to 590, at a velocity of 100; the cap of 60
    // frames stops the loop if it never leaves.
    for (int i = 0; i < 60 && Alive(other); ++i)
        world.Frame();
    ASSERT_FALSE(Alive(other));
    world.Frame();
    EXPECT_TRUE(Alive(last));
    EXPECT_LT(splash.Timer(), 0.0f);
}

TEST_F(CreditsTest, WithAGameCameraOrWithoutPhysicsNothingMoves) {
    // 700 is above the limit of 590, so a line that was acted on would be gone after these frames.
    const unsigned still = Line(700.0f, false);
    world.Frame();
    world.Frame();
    EXPECT_TRUE(Alive(still));
    EXPECT_EQ(Y(still), 700.0f);

    cameras.Shutdown(); // no camera "other" any more
    const unsigned line = Line(700.0f);
    world.Frame();
    world.Frame();
    EXPECT_TRUE(Alive(line));
    EXPECT_EQ(world.Get<Physics>(line).Velocity(), vector2D(0.0f, 0.0f));
}

} // namespace

#include <algorithm>

#include <gtest/gtest.h>

#include "game/QWCutsceneManager.h"
#include "game/camera/BehaviourCamera.h"
#include "game/camera/CameraWorld.h"
#include "game/player/BehaviourPlayer.h"
#include "world/Collider.h"

namespace {

// A camera entity at the origin (configured zoom 1) whose Owner is the target entity.
struct CameraRig {
    explicit CameraRig(float targetX, float targetY, bool physics = true) {
        target = world.Make("Target", targetX, targetY);
        if (physics)
            world.Add<Physics>(target);
        camera = world.Make("Camera", 0.0f, 0.0f);
        world.Add<CameraHandler>(camera, R"({"PosX": 0, "PosY": 0, "ZoomX": 1, "ZoomY": 1})");
        world.Add<Owner>(camera).OwnerID(target);
        world.Add<BehaviourCamera>(camera);
    }
    Camera& View() { return world.Get<CameraHandler>(camera).GetCamera(); }
    float X() { return View().GetTranslationVec3().x; }
    float Y() { return View().GetTranslationVec3().y; }
    float ZoomX() { return View().GetZoomMat2()[0][0]; }
    float ZoomY() { return View().GetZoomMat2()[1][1]; }

    cameratest::CameraWorld world;
    unsigned target = 0;
    unsigned camera = 0;
};

TEST(CameraBehaviour, FollowsWithADistanceLagLookAheadAndTheRightStick) {
    struct Case {
        const char* what;
        float tx, ty, vx, vy;
        bool physics, pad;
        float expectX, expectY;
    };
    const Case kCases[] = {
        {"400 away moves 160 (k 0.4)", 400, 0, 0, 0, true, false, 160, 0},
        {"100 away moves 10 (k 0.1)", 0, 100, 0, 0, true, false, 0, 10},
        {"2000 away: k capped at 0.8", 2000, 0, 0, 0, true, false, 1600, 0},
        {"velocity looks ahead", 400, 0, 100, 50, true, false, 160.2f, 0.01f},
        {"on the target at rest: the stick only", 0, 0, 0, 0, true, true, 2, 2},
        {"on the target, stick at rest: stays", 0, 0, 0, 0, true, false, 0, 0},
        {"target without Physics: the stick", 400, 0, 0, 0, false, true, 162, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CameraRig rig(c.tx, c.ty, c.physics);
        if (c.physics)
            rig.world.Get<Physics>(rig.target).Velocity() = vector2D(c.vx, c.vy);
        if (c.pad)
            rig.world.PlugPad(0.0f, 0.0f, 1.0f, -1.0f);
        rig.View().SetZoomXY(0.5f, 0.5f);
        rig.world.Frame();
        EXPECT_NEAR(rig.X(), c.expectX, 1e-3f);
        EXPECT_NEAR(rig.Y(), c.expectY, 1e-3f);
        // Both axes start easing towards the configured zoom, slowly.
        EXPECT_GT(rig.ZoomX(), 0.5f);
        EXPECT_LT(rig.ZoomX(), 0.51f);
        EXPECT_EQ(rig.ZoomY(), rig.ZoomX());
    }
}

// A zoom change starts slowly, never overshoots and settles within about two seconds, the same at 60
// and at 240 frames a second.
TEST(CameraBehaviour, TheZoomEasesToTheConfiguredOneAtAnyFrameRate) {
    float settled[2] = {};
    const int rates[2] = {60, 240};
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(rates[r]);
        CameraRig rig(0.0f, 0.0f);
        rig.View().SetZoomXY(0.5f, 0.5f);
        float before = 0.5f, largest = 0.0f, first = 0.0f;
        for (int i = 0; i < rates[r]; ++i) {
            rig.world.Frame(1.0f / static_cast<float>(rates[r]));
            const float step = rig.ZoomX() - before;
            EXPECT_GE(step, 0.0f);
            EXPECT_LE(rig.ZoomX(), 1.0f);
            if (i == 0)
                first = step;
            largest = std::max(largest, step);
            before = rig.ZoomX();
        }
        EXPECT_LT(first, largest / 2.0f) << "the change does not ease in";
        settled[r] = rig.ZoomX();
        for (int i = 0; i < rates[r]; ++i)
            rig.world.Frame(1.0f / static_cast<float>(rates[r]));
        EXPECT_NEAR(rig.ZoomX(), 1.0f, 0.01f);
    }
    EXPECT_NEAR(settled[0], settled[1], 0.01f);
    EXPECT_GT(settled[0], 0.8f);
}

// The view is 1920 x 1080 world units at zoom 1. The fight is framed around both fighters with room
// beside them, the lower one low in the view but well above its bottom edge: never closer than the
// configured zoom, at most 1.6 times farther out; a boss far away is in view from the first frame.
TEST(CameraBehaviour, FramesTargetAndBossTogetherNeverCloserThanTheLevel) {
    struct Case {
        float bossX;
        float least, most; // the zoom after the first frame, and once settled
    };
    const Case kCases[] = {{100, 1.0f, 1.0f}, {1000, 1.0f, 1.0f}, {2000, 1.2f, 1.46f}, {3000, 1.6f, 1.6f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bossX);
        CameraRig rig(0.0f, 0.0f);
        rig.world.Make("Boss", c.bossX, 40.0f);
        rig.world.Frame();
        EXPECT_NEAR(rig.X(), c.bossX / 2.0f * 0.95f, 1e-3f);
        EXPECT_GE(rig.ZoomX(), c.least - 1e-4f);
        EXPECT_EQ(rig.ZoomY(), rig.ZoomX());
        // Both in the window from the first frame, when the hall could hold them.
        if (c.bossX + 192.0f < 1920.0f * 1.6f) {
            EXPECT_LE(c.bossX / 2.0f * 0.05f + c.bossX / 2.0f + 96.0f, 960.0f * rig.ZoomX());
        }
        for (int i = 0; i < 60; ++i)
            rig.world.Frame();
        EXPECT_NEAR(rig.ZoomX(), c.most, 0.02f);
        EXPECT_GE(rig.ZoomX(), 1.0f);
        EXPECT_LE(rig.ZoomX(), 1.6f);
        const float bottom = rig.Y() - 540.0f * rig.ZoomX();
        const float top = rig.Y() + 540.0f * rig.ZoomX();
        EXPECT_NEAR((0.0f - bottom) / (top - bottom), 0.3f, 0.01f) << "the lower fighter's height in the view";
        EXPECT_LT(40.0f + 96.0f, top);
    }
}

TEST(CameraBehaviour, DuringTheBossPityItHoldsWhilePausedAndFramesTheFightOtherwise) {
    CameraRig rig(0.0f, 0.0f);
    rig.world.Make("Boss", 200.0f, 0.0f);
    auto& cutscenes = rig.world.engine.Add<QWCutsceneManager>();
    cutscenes.AddCutscene("BossPity");
    cutscenes.ActivateCutscene("BossPity");
    rig.View().SetZoomXY(0.5f, 0.5f);

    cutscenes.PausedDuringCutscene(true);
    rig.world.Frame();
    EXPECT_EQ(rig.X(), 0.0f);
    EXPECT_EQ(rig.ZoomX(), 0.5f);

    cutscenes.PausedDuringCutscene(false);
    rig.world.Frame(0.05f);
    EXPECT_NEAR(rig.X(), 95.0f, 1e-3f);
    // Framed as in the fight: the boss 200 away fits at the configured zoom, eased to from 0.5.
    EXPECT_GT(rig.ZoomX(), 0.5f);
    EXPECT_LT(rig.ZoomX(), 0.51f);
}

TEST(CameraBehaviour, ACameraTriggerPansSlowlyAndTheCameraThenRecenters) {
    CameraRig rig(0.0f, 0.0f);
    const unsigned player = rig.world.Make("Player", 0.0f, 0.0f);
    auto& behaviour = rig.world.Add<BehaviourPlayer>(player);
    const unsigned trigger = rig.world.Make("Trigger", 300.0f, 100.0f);
    rig.world.Add<Tag>(trigger).SetTag("CameraTrigger");
    auto& triggerCollider = rig.world.Add<Collider>(trigger);
    // Also with a boss present, the trigger rule wins.
    rig.world.Make("Boss", 5000.0f, 0.0f);

    behaviour.OnCollide(&triggerCollider);
    ASSERT_TRUE(behaviour.CameraTriggered());
    rig.world.Frame();
    EXPECT_FALSE(behaviour.CameraTriggered());
    EXPECT_NEAR(rig.X(), 150.0f * 0.02f, 1e-4f);
    EXPECT_NEAR(rig.Y(), 50.0f * 0.02f, 1e-4f);
    // The view starts pulling back a little, slowly.
    EXPECT_GT(rig.ZoomX(), 1.0f);
    EXPECT_LT(rig.ZoomX(), 1.005f);
    EXPECT_TRUE(rig.world.Get<BehaviourCamera>(rig.camera).Recentering());

    rig.world.ecs.DestroyEntity(rig.world.ecs.EManager().GetIDByName("Boss"));
    rig.world.Frame();
    // 5 % of the way back, which brings it within 10 units: recentred.
    EXPECT_NEAR(rig.X(), 3.0f * 0.95f, 1e-4f);
    EXPECT_FALSE(rig.world.Get<BehaviourCamera>(rig.camera).Recentering());
}

TEST(CameraBehaviour, WithoutAHandlerOrATargetTransformNothingMoves) {
    {
        CameraRig rig(400.0f, 0.0f);
        rig.world.ecs.GetComponentManager<Owner>()->At(rig.camera).OwnerID(999);
        rig.world.Frame();
        EXPECT_EQ(rig.X(), 0.0f);
    }
    {
        cameratest::CameraWorld world;
        const unsigned lone = world.Make("Camera", 0.0f, 0.0f);
        world.Add<BehaviourCamera>(lone);
        EXPECT_NO_THROW(world.Frame());
    }
}

} // namespace

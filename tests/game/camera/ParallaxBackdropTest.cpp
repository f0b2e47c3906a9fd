/*
 * Checks the two behaviours that move scenery: one shifts a layer by a factor of its distance to
 * the camera or the cursor, the other places a picture from the player's camera in another layer.
 * The parallax tests keep their entities in the one store of CameraWorld, so Frame alone updates
 * them. The backdrop tests build two scenes with a store each; there Frame only advances the clock
 * for them, and scenes.Update() has to follow to run the behaviours. Both fixtures call Init by
 * hand once the JSON is read.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/camera/BehaviourBackdrop.h"
#include "game/camera/BehaviourParallax.h"
#include "game/camera/CameraWorld.h"
#include "graphics/QWCameraController.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"
#include "world/Collider.h"
#include "support/LogCapture.h"

namespace {

glm::vec2 At(cameratest::CameraWorld& world, unsigned id) {
    const vector2D& p = world.Get<Transform>(id).Translation();
    return {p.x, p.y};
}

// The main camera at (500, 40) and an anchor "PlayerParent" at (100, 0).
class ParallaxTest : public ::testing::Test {
protected:
    // The anchor is made before any layer, because a layer takes its origin from it: Origin() is
    // already (100, 0) when Layer returns.
    void SetUp() override {
        main.SetTranslationXY(500.0f, 40.0f);
        cameras.AddCamera("default", &main);
        cameras.Update();
        world.Make("PlayerParent", 100.0f, 0.0f);
    }
    // The controller was given a pointer to the fixture's own camera, so it is withdrawn while
    // both still exist.
    void TearDown() override { cameras.RemoveCamera(&main); }

    // The collider is added first and Init runs last, so that the behaviour can subscribe to the
    // collision event of a collider that is already there.
    unsigned Layer(const std::string& json, float x = 0.0f, float y = 0.0f) {
        const unsigned id = world.Make("Layer", x, y);
        world.Add<Collider>(id);
        world.Add<BehaviourParallax>(id, json);
        world.Get<BehaviourParallax>(id).Init();
        return id;
    }

    // Declared before the world and so destroyed after it. The reference below must follow the
    // world, since its initialiser uses world.engine.
    Camera main;
    cameratest::CameraWorld world;
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
};

TEST_F(ParallaxTest, FollowingTheCameraItIsPulledFromItsOriginTowardsTheCamera) {
    // The start at (7, 7) has no influence. The result is camera + (origin - camera) * factor: 500
    // - 400 * 0.25 = 400 and 40 - 40 * 0.25 = 30.
    const unsigned id = Layer(R"({"ParallaxFactor": 0.25, "FollowPlayer": true})", 7.0f, 7.0f);
    EXPECT_EQ(world.Get<BehaviourParallax>(id).Origin(), vector2D(100.0f, 0.0f));
    world.Frame();
    EXPECT_EQ(At(world, id), glm::vec2(400.0f, 30.0f));
    // Without the anchor it stays where it is.
    world.ecs.DestroyEntity(world.ecs.EManager().GetIDByName("PlayerParent"));
    // With the anchor still present this camera position would give (25, 0), so an unchanged (400,
    // 30) shows that the layer was really left alone.
    main.SetTranslationXY(0.0f, 0.0f);
    world.Frame();
    EXPECT_EQ(At(world, id), glm::vec2(400.0f, 30.0f));
}

TEST_F(ParallaxTest, FollowingTheCursorItMovesByTheFactorOfTheCursorsDistance) {
    // The backend's window is 800 x 600: (430, 310) is (30, -10) from its centre, y up.
    world.input.cursorX = 430.0;
    world.input.cursorY = 310.0;
    // Both flags: the cursor wins.
    const unsigned id = Layer(R"({"ParallaxFactor": 0.5, "FollowPlayer": true, "FollowCursor": true})", 10.0f, 10.0f);
    EXPECT_EQ(world.Get<BehaviourParallax>(id).Mode(), BehaviourParallax::FollowCursor);
    world.Frame();
    // The factor scales the way from the layer's start to the cursor, and the start is not added
    // again: (30 - 10) * 0.5 = 10 and (-10 - 10) * 0.5 = -10.
    EXPECT_EQ(At(world, id), glm::vec2(10.0f, -10.0f));
}

TEST_F(ParallaxTest, ShutdownLeavesNoColliderSubscriptionBehind) {
    const unsigned id = Layer(R"({"ParallaxFactor": 1, "FollowPlayer": true})");
    Collider& collider = world.Get<Collider>(id);
    EXPECT_TRUE(collider.CollisionEvent().HasActions());
    world.Get<BehaviourParallax>(id).Shutdown();
    EXPECT_FALSE(collider.CollisionEvent().HasActions());
}

TEST(Parallax, WritesItsFactorAndItsMode) {
    const struct {
        const char* json;
        const char* written;
    } kCases[] = {
        {R"({"ParallaxFactor": 0.5, "FollowPlayer": true})",
         R"({"type":"BehaviourParallax","ParallaxFactor":0.5,"FollowPlayer":true})"},
        {R"({"ParallaxFactor": 2})", R"({"type":"BehaviourParallax","ParallaxFactor":2.0,"FollowCursor":true})"},
    };
    for (const auto& c : kCases) {
        rapidjson::Document doc;
        doc.Parse(c.json);
        BehaviourParallax parallax(1);
        parallax.Read(doc);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> compact(buffer);
        rapidjson::StringBuffer pretty;
        Behaviour::PrettyWriter writer(pretty);
        parallax.Write(writer);
        // The output is parsed again and rewritten compactly, so indentation does not count but
        // key order and number format do: the 2 read comes back as 2.0. The second case sets
        // neither flag and is written as following the cursor.
        rapidjson::Document back;
        back.Parse(pretty.GetString());
        back.Accept(compact);
        EXPECT_STREQ(buffer.GetString(), c.written);
    }
}

// A scene manager whose main-game layer "Field" holds the player, whose CameraHandler's camera is at
// (1000, 200); the backdrop lives in another layer.
class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        qwtest::LogCapture logCapture;
        scenes.Init();
        logCapture.Take();
        field = Layer("Field", true);
        backdrop = Layer("Backdrop", false);
        // The player must live in the field's own store; world.Make would put it into the store of
        // CameraWorld, which the scene manager does not update.
        ECS& ecs = *field->GetECS();
        player = ecs.EManager().Create();
        ecs.EManager().Add(player, "Player", std::string(Transform::TypeName()));
        ecs.AddComponent<Transform>(player);
        ecs.EManager().Add(player, "Player", std::string(CameraHandler::TypeName()));
        rapidjson::Document doc;
        doc.Parse(R"({"PosX": 1000, "PosY": 200})");
        ecs.AddComponent<CameraHandler>(player).Read(doc);
    }
    void TearDown() override {
        scenes.Shutdown();
        scenes.Unload();
    }
    // The new scene is handed to the manager; the fixture keeps plain pointers and never deletes
    // them itself.
    Scene* Layer(const std::string& name, bool mainGame) {
        auto* layer = new Scene();
        layer->AddName(name);
        layer->mActive = true;
        layer->mMainGame = mainGame;
        scenes.AddScene(layer);
        return layer;
    }
    unsigned Picture(const std::string& json) {
        ECS& ecs = *backdrop->GetECS();
        const unsigned id = ecs.EManager().Create();
        ecs.EManager().Add(id, "Picture", std::string(Transform::TypeName()));
        ecs.AddComponent<Transform>(id).Scale() = vector2D(100.0f, 100.0f);
        qwtest::AddFromJson<BehaviourBackdrop>(ecs, id, json, "Picture").Init();
        return id;
    }
    glm::vec2 PictureAt(unsigned id) {
        const vector2D& p = backdrop->GetECS()->GetComponent<Transform>(id).Translation();
        return {p.x, p.y};
    }

    cameratest::CameraWorld world; // clock and registry
    QWSceneManager& scenes = world.engine.Add<QWSceneManager>();
    Scene* field = nullptr;
    Scene* backdrop = nullptr;
    unsigned player = 0;
};

// The expected values fit 0.7 of the camera's position plus scale / offset plus "PosOffset". In
// the first case x = 700 + 100 / 2 + 10 = 760 and y = 140 + 100 / 4 - 5 = 160; without the scale
// term y = 140 - 5 = 135.
TEST_F(BackdropTest, PlacesThePictureRelativeToThePlayersCamera) {
    const struct {
        const char* json;
        glm::vec2 at;
    } kCases[] = {
        {R"({"xOffset": 2, "yOffset": 4, "PosOffset": [10, -5]})", {760.0f, 160.0f}},
        // No vertical scale term without "yOffset" (or with 0); a bad "PosOffset" gives (0, 0).
        {R"({"xOffset": 2, "PosOffset": [10, -5]})", {760.0f, 135.0f}},
        {R"({"xOffset": 2, "yOffset": 0, "PosOffset": [1, 2, 3]})", {750.0f, 140.0f}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        qwtest::LogCapture logCapture;
        const unsigned id = Picture(c.json);
        logCapture.Take();
        world.Frame();
        scenes.Update();
        EXPECT_EQ(PictureAt(id), c.at);
    }
}

TEST_F(BackdropTest, APlayerWithoutACameraHandlerLeavesThePictureWhereItIsWithOneLine) {
    // Only the component goes; the player entity stays, so this is the case of a player found
    // without a camera.
    field->GetECS()->RemoveComponentFrommanager(player, CameraHandler::TypeName());
    const unsigned id = Picture(R"({"xOffset": 2, "yOffset": 4})");
    qwtest::LogCapture logCapture;
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        scenes.Update();
    }
    const std::string out = logCapture.Take();
    EXPECT_EQ(PictureAt(id), glm::vec2(0.0f, 0.0f));
    EXPECT_NE(out.find("has no CameraHandler"), std::string::npos);
    // Equal first and last positions mean one occurrence in three updates. The check above is
    // needed too, since both searches give npos when the text is absent.
    EXPECT_EQ(out.find("has no CameraHandler"), out.rfind("has no CameraHandler"));
}

} // namespace

#include <cmath>

#include <gtest/gtest.h>

#include "core/QWOptions.h"
#include "core/Random.h"
#include "game/camera/BehaviourScreenShake.h"
#include "game/camera/CameraWorld.h"
#include "graphics/QWCameraController.h"
#include "support/LogCapture.h"

namespace {

// The main camera at (100, 50), made the controller's "default", and a shake entity read from JSON as
// a layer file stores it (so it enters state 0 on its first update).
class ScreenShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.SetTranslationXY(100.0f, 50.0f);
        cameras.AddCamera("default", &main);
        cameras.Update();
        ASSERT_EQ(cameras.GetMainCamera(), &main);
    }
    void TearDown() override { cameras.RemoveCamera(&main); }

    unsigned Shake(const std::string& settings) {
        const unsigned id = world.Make("ScreenShaker", 0.0f, 0.0f);
        world.Add<BehaviourScreenShake>(id, R"({"Curr": -1, "Next": 0, )" + settings + "}");
        world.Get<BehaviourScreenShake>(id).Init();
        return id;
    }
    glm::vec2 Offset() {
        const glm::vec3 p = main.GetTranslationVec3();
        return {p.x - 100.0f, p.y - 50.0f};
    }
    bool Alive(unsigned id) { return world.ecs.EManager().EntityExists(id); }

    Camera main;
    // Its shakes shut down before the harness deletes the camera module.
    cameratest::CameraWorld world;
    QWCameraController& cameras = world.engine.Add<QWCameraController>();
    QWOptions& options = world.engine.Add<QWOptions>();
};

TEST_F(ScreenShakeTest, DisplacesTheCameraByTheEasedMagnitudeThenRestoresItAndGoes) {
    const unsigned first = Shake(R"("duration": 0.25, "magnitude": 20)");
    world.Frame(0.05f);
    // t = 0.2: e = 2^-2 sin(2.5) + 1, about 1.1496.
    EXPECT_NEAR(glm::length(Offset()), 20.0f * 1.1496f, 1e-2f);
    world.ecs.DestroyEntity(first);

    const unsigned id = Shake(R"("duration": 0.26, "magnitude": 20)");
    int frames = 0;
    do {
        // As the camera behaviour would, something puts the camera back on its course every frame.
        main.SetTranslationXY(100.0f, 50.0f);
        world.Frame(0.05f);
        ++frames;
    } while (Offset() != glm::vec2(0.0f, 0.0f) && frames < 20);
    // Six shaking frames (elapsed 0.05 .. 0.3), then the one that finds 0.3 >= 0.26.
    EXPECT_EQ(frames, 7);
    EXPECT_TRUE(Alive(id));
    world.Frame(0.05f);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Offset(), glm::vec2(0.0f, 0.0f));
}

TEST_F(ScreenShakeTest, WithScreenShakeOffTheCameraIsUntouchedAndTheShakerStillGoes) {
    options.screenShake = false;
    const unsigned id = Shake(R"("duration": 0.1, "magnitude": 50)");
    for (int i = 0; i < 3; ++i) {
        world.Frame(0.05f);
        EXPECT_EQ(Offset(), glm::vec2(0.0f, 0.0f));
    }
    world.Frame(0.05f);
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(Offset(), glm::vec2(0.0f, 0.0f));
}

TEST_F(ScreenShakeTest, ADurationOfZeroEndsOnItsFirstUpdateWithoutMoving) {
    const unsigned id = Shake(R"("duration": 0, "magnitude": 50)");
    world.Frame(0.05f);
    EXPECT_EQ(Offset(), glm::vec2(0.0f, 0.0f));
    world.Frame(0.05f);
    EXPECT_FALSE(Alive(id));
}

TEST_F(ScreenShakeTest, APersistentShakeKeepsItsAmplitudeUntilDestroyedAndThenRestoresTheCamera) {
    const unsigned id = Shake(R"("duration": 2, "magnitude": 10, "IsPersistent": true)");
    glm::vec2 previous(0.0f);
    for (int i = 0; i < 20; ++i) {
        // The shake rides on the camera as this frame found it: take the offset away again.
        main.SetTranslationXY(100.0f, 50.0f);
        world.Frame(0.05f);
        // e(0.5) = 2^-5 sin(8.5) + 1, about 1.02495, in a new direction every frame.
        EXPECT_NEAR(glm::length(Offset()), 10.0f * 1.02495f, 1e-3f);
        EXPECT_NE(Offset(), previous);
        previous = Offset();
    }
    EXPECT_TRUE(Alive(id));
    world.ecs.DestroyEntity(id);
    EXPECT_EQ(Offset(), glm::vec2(0.0f, 0.0f));
}

TEST_F(ScreenShakeTest, TwoShakesAddTheirOffsets) {
    Random::SetDrawSource([] { return 32767; }); // every direction (1, 1) / sqrt 2
    Shake(R"("duration": 2, "magnitude": 10, "IsPersistent": true)");
    Shake(R"("duration": 2, "magnitude": 10, "IsPersistent": true)");
    world.Frame(0.05f);
    Random::SetDrawSource(nullptr);
    EXPECT_NEAR(glm::length(Offset()), 2.0f * 10.0f * 1.02495f, 1e-3f);
}

TEST(ScreenShake, ReadsWritesAndCopiesItsSettings) {
    rapidjson::Document doc;
    doc.Parse(R"({"duration": 1.5, "magnitude": 12, "IsPersistent": true})");
    BehaviourScreenShake shake(3);
    shake.Read(doc);
    BehaviourScreenShake copy(shake);
    EXPECT_EQ(copy.Duration(), 1.5f);
    EXPECT_EQ(copy.Magnitude(), 12.0f);
    EXPECT_TRUE(copy.Persistent());
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    copy.Write(writer);
    rapidjson::Document written;
    written.Parse(buffer.GetString());
    EXPECT_STREQ(written["type"].GetString(), "BehaviourScreenShake");
    EXPECT_EQ(written["duration"].GetDouble(), 1.5);
    EXPECT_EQ(written["magnitude"].GetDouble(), 12.0);
    EXPECT_TRUE(written["IsPersistent"].GetBool());

    // A wrong type is reported and leaves the value; "IsPersistent" is true only for true.
    rapidjson::Document bad;
    bad.Parse(R"({"duration": "long", "IsPersistent": 1})");
    qwtest::LogCapture logCapture;
    shake.Read(bad);
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("\"duration\" is not a number"), std::string::npos);
    EXPECT_EQ(shake.Duration(), 1.5f);
    EXPECT_FALSE(shake.Persistent());
}

} // namespace

/*
 * Drives the cursor through whole frames with a fake mouse and gamepad, and checks where it sits,
 * which velocity it gets and which animation it shows. Tests write the input into world.input, run
 * a frame and read the entity's Transform, Physics or Animator. Mouse and controller meet in the
 * static state of QWControllerInput: a remembered position, and a request flag that is cleared
 * once the cursor has been placed. The animation file lies in a temporary folder that is the
 * working directory while the fixture lives.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/Input.h"
#include "core/Random.h"
#include "game/camera/CameraWorld.h"
#include "game/screens/BehaviourCursor.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "support/TempDir.h"

namespace {

// The cursor entity with a Physics, its three animations in a temporary folder, started as a layer
// file stores it.
class CursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Data/Animations/Cursor.json", R"({"SpriteSheet": "Cursor", "Animation": [
            {"Name": "0", "StartingFrame": 0, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
            {"Name": "1", "StartingFrame": 2, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true},
            {"Name": "2", "StartingFrame": 4, "FrameCount": 2, "Duration": 0.2, "Loop": true, "Bypass": true}]})");
        cursor = MakeCursor();
    }
    unsigned MakeCursor() {
        const unsigned id = world.Make("Cursor", 0.0f, 0.0f);
        world.Add<Physics>(id);
        world.Add<Sprite>(id);
        world.Add<Animation>(id);
        world.Add<Animator>(id, R"({"filename": ["Cursor"]})");
        world.Add<BehaviourCursor>(id, R"({"Curr": -1, "Next": 0})");
        return id;
    }
    void MouseAt(double x, double y) {
        world.input.cursorX = x;
        world.input.cursorY = y;
    }
    glm::vec2 At() {
        const vector2D& p = world.Get<Transform>(cursor).Translation();
        return {p.x, p.y};
    }
    glm::vec2 Velocity() {
        const vector2D& v = world.Get<Physics>(cursor).Velocity();
        return {v.x, v.y};
    }

    qwtest::TempDir dir;
    // Must stay declared after dir: it needs the folder's path, and being destroyed in reverse
    // order it goes before the folder does.
    qwtest::ScopedCwd cwd{dir.Path()};
    cameratest::CameraWorld world;
    unsigned cursor = 0;
};

TEST_F(CursorTest, WithoutAGamepadItSitsOnTheMouseAndNeverGetsAVelocity) {
    for (glm::dvec2 mouse : {glm::dvec2(500, 200), glm::dvec2(10, 590), glm::dvec2(400, 300)}) {
        MouseAt(mouse.x, mouse.y);
        world.Frame();
        // Compared with the input module's own conversion, so the test does not repeat the mapping
        // from window pixels to world units.
        EXPECT_EQ(At(), Input::MouseTranslationInWorld());
        EXPECT_EQ(Velocity(), glm::vec2(0.0f, 0.0f));
    }
}

TEST_F(CursorTest, WithAGamepadTheMouseTakesOverOncePerMoveAndTheControllerCanPlaceIt) {
    MouseAt(500, 200);
    world.PlugPad(0.0f, 0.0f, 0.0f, 0.0f);
    world.Frame();
    EXPECT_EQ(At(), Input::MouseTranslationInWorld());
    EXPECT_EQ(QWControllerInput::CursorPosition(), At());

    // A still mouse no longer places it.
    world.Get<Transform>(cursor).Translation() = vector2D(7.0f, 8.0f);
    world.Frame();
    EXPECT_EQ(At(), glm::vec2(7.0f, 8.0f));
    EXPECT_EQ(QWControllerInput::CursorPosition(), glm::vec2(7.0f, 8.0f));

    // The mouse moves: the cursor snaps to it.
    MouseAt(300, 100);
    world.Frame();
    EXPECT_EQ(At(), Input::MouseTranslationInWorld());

    // The controller asks for its remembered position.
    QWControllerInput::CursorPosition() = glm::vec2(-40.0f, 25.0f);
    QWControllerInput::UpdateCursorPosition() = true;
    world.Frame();
    EXPECT_EQ(At(), glm::vec2(-40.0f, 25.0f));
    // The request counts for one frame; a flag left set would keep putting the cursor back on the
    // remembered position.
    EXPECT_FALSE(QWControllerInput::UpdateCursorPosition());
}

TEST_F(CursorTest, WithAGamepadTheLeftStickOrElseTheRightStickSetsTheVelocity) {
    // The left stick is (0.5, -1.0) and the right one (-1.0, 0.0). Full deflection gives 1000 and
    // y is flipped, so the left stick yields (500, 1000) and the right one is ignored.
    world.PlugPad(0.5f, -1.0f, -1.0f, 0.0f);
    world.Frame();
    // Up is positive; the right stick counts only while the left one is centred.
    EXPECT_EQ(Velocity(), glm::vec2(500.0f, 1000.0f));

    auto& pad = world.input.joysticks[0];
    pad.state.axes[0] = pad.state.axes[1] = 0.0f;
    world.Frame();
    EXPECT_EQ(Velocity(), glm::vec2(-1000.0f, 0.0f));
    // The physics step moves it.
    const float before = At().x;
    world.Frame();
    EXPECT_LT(At().x, before);
}

TEST_F(CursorTest, EachStartShowsOneOfTheThreeAnimations) {
    // Counts up from draw to draw, so successive starts get different values. Being static, it can
    // be used by the lambda without a capture.
    static int next = 0;
    Random::SetDrawSource([] { return next++; });
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // The first round uses the cursor from SetUp, which has not run a frame yet; later rounds
        // need a new entity because the animation is chosen at the start.
        const unsigned id = i == 0 ? cursor : MakeCursor();
        world.Frame();
        seen.insert(world.Get<Animator>(id).CurrentAnim());
    }
    // Takes the counter out again, as the draw source is not part of the fixture and would outlast
    // this test.
    Random::SetDrawSource(nullptr);
    EXPECT_EQ(seen, (std::set<std::string>{"0", "1", "2"}));
}

} // namespace

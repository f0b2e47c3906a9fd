#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "editor/GizmoMath.h"
#include "graphics/Camera.h"
#include "graphics/RenderMath.h"

using namespace GizmoMath;

namespace {

// An 800 x 600 view, one pixel per world unit, world y up; the entity sits at (100, 50), which
// is (500, 250) on screen, with scale (40, 20).
const glm::vec2 kOrigin{500.0f, 250.0f};
const float kTranslateSnap[3] = {25.0f, 25.0f, 25.0f};
const float kRotateSnap[3] = {45.0f, 45.0f, 45.0f};
const float kScaleSnap[3] = {0.5f, 0.5f, 0.5f};

glm::mat4 Entity(float degrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 50.0f, 0.0f));
    m = glm::rotate(m, glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::scale(m, glm::vec3(40.0f, 20.0f, 1.0f));
}

Frame View(int operation, const float* snap = nullptr, int mode = kLocal) {
    Frame frame;
    frame.projection = RenderMath::Projection(800, 600, true);
    frame.rect = {0.0f, 0.0f, 800.0f, 600.0f};
    frame.operation = operation;
    frame.mode = mode;
    frame.snap = snap;
    return frame;
}

// Hover, press, move halfway, move to the end, release; `from` and `to` are offsets from the
// entity's origin on screen. Records whether the gizmo was in use while the button was held.
glm::mat4 Drag(Frame frame, glm::mat4 matrix, glm::vec2 from, glm::vec2 to, bool* used = nullptr) {
    Manipulator gizmo;
    struct Step {
        glm::vec2 at;
        bool down, pressed;
    };
    const Step steps[] = {{from, false, false},
                          {from, true, true},
                          {(from + to) * 0.5f, true, false},
                          {to, true, false},
                          {to, false, false}};
    bool wasUsing = false;
    for (const Step& s : steps) {
        frame.mouse = kOrigin + s.at;
        frame.down = s.down;
        frame.pressed = s.pressed;
        gizmo.Step(frame, matrix);
        wasUsing = wasUsing || gizmo.Using();
    }
    EXPECT_FALSE(gizmo.Using());
    if (used != nullptr)
        *used = wasUsing;
    return matrix;
}

glm::vec2 TranslationOf(const glm::mat4& m) { return {m[3][0], m[3][1]}; }
glm::vec2 ScaleOf(const glm::mat4& m) { return {glm::length(glm::vec2(m[0])), glm::length(glm::vec2(m[1]))}; }
float DegreesOf(const glm::mat4& m) { return glm::degrees(std::atan2(m[0][1], m[0][0])); }

glm::vec2 OnRing(float degrees) {
    const float r = glm::radians(degrees);
    return {kRingRadius * std::cos(r), -kRingRadius * std::sin(r)};
}

} // namespace

TEST(GizmoMath, DragOnEachHandleMovesTurnsOrScalesTheMatrix) {
    struct Case {
        std::string name;
        int operation;
        const float* snap;
        glm::vec2 from, to;
        glm::vec2 translation;
        float degrees;
        glm::vec2 scale;
    };
    const Case cases[] = {
        {"x handle", kTranslate, nullptr, {60, 0}, {93, 10}, {133, 50}, 0, {40, 20}},
        {"x handle snapped", kTranslate, kTranslateSnap, {60, 0}, {93, 10}, {125, 50}, 0, {40, 20}},
        {"y handle", kTranslate, nullptr, {0, -60}, {8, -100}, {100, 90}, 0, {40, 20}},
        {"y handle snapped", kTranslate, kTranslateSnap, {0, -60}, {8, -100}, {100, 100}, 0, {40, 20}},
        {"free square", kTranslate, nullptr, {27, -27}, {57, -41}, {130, 64}, 0, {40, 20}},
        {"free square snapped", kTranslate, kTranslateSnap, {27, -27}, {57, -41}, {125, 75}, 0, {40, 20}},
        {"ring", kRotate, nullptr, OnRing(0), OnRing(60), {100, 50}, 60, {40, 20}},
        {"ring snapped", kRotate, kRotateSnap, OnRing(0), OnRing(60), {100, 50}, 45, {40, 20}},
        {"ring backwards", kRotate, nullptr, OnRing(90), OnRing(20), {100, 50}, -70, {40, 20}},
        {"x scale", kScale, nullptr, {60, 0}, {120, 0}, {100, 50}, 0, {40 * (1 + 60 / 90.0f), 20}},
        {"x scale snapped", kScale, kScaleSnap, {60, 0}, {120, 0}, {100, 50}, 0, {60, 20}},
        {"y scale", kScale, nullptr, {0, -60}, {0, -100}, {100, 50}, 0, {40, 20 * (1 + 40 / 90.0f)}},
        {"y scale snapped", kScale, kScaleSnap, {0, -60}, {0, -100}, {100, 50}, 0, {40, 30}},
        {"uniform scale",
         kScale,
         nullptr,
         {2, 1},
         {52, 1},
         {100, 50},
         0,
         {40 * (1 + 50 / 90.0f), 20 * (1 + 50 / 90.0f)}},
        {"uniform scale snapped", kScale, kScaleSnap, {2, 1}, {52, 1}, {100, 50}, 0, {60, 30}},
        {"scale never reaches zero", kScale, kScaleSnap, {60, 0}, {-100, 0}, {100, 50}, 0, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool used = false;
        const glm::mat4 m = Drag(View(c.operation, c.snap), Entity(), c.from, c.to, &used);
        EXPECT_TRUE(used);
        EXPECT_NEAR(TranslationOf(m).x, c.translation.x, 1e-3f);
        EXPECT_NEAR(TranslationOf(m).y, c.translation.y, 1e-3f);
        EXPECT_NEAR(DegreesOf(m), c.degrees, 1e-3f);
        EXPECT_NEAR(ScaleOf(m).x, c.scale.x, 1e-3f);
        EXPECT_NEAR(ScaleOf(m).y, c.scale.y, 1e-3f);
    }
}

TEST(GizmoMath, DragThatStartsOffEveryHandleChangesNothing) {
    struct Case {
        std::string name;
        glm::vec2 from, to;
    };
    // The second case presses beside the x handle and then slides onto it and along it.
    const Case cases[] = {{"empty space", {200, 200}, {260, 230}},
                          {"onto a handle", {60, 60}, {90, 0}},
                          {"inside the ring", {20, 30}, {60, 0}}};
    for (int operation : {kTranslate, kRotate, kScale}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + " / operation " + std::to_string(operation));
            bool used = true;
            EXPECT_EQ(Drag(View(operation), Entity(), c.from, c.to, &used), Entity());
            EXPECT_FALSE(used);
        }
    }
    // An operation the gizmo does not know has no handles at all.
    bool used = true;
    EXPECT_EQ(Drag(View(5), Entity(), {60, 0}, {93, 0}, &used), Entity());
    EXPECT_FALSE(used);
}

TEST(GizmoMath, HandlesFollowARotatedEntityInLocalMode) {
    // Turned 90 degrees, the entity's x axis points up the screen and its y axis to the left.
    const Layout layout = LayoutFor(RenderMath::Projection(800, 600, true), View(kTranslate).rect, Entity(90), kLocal);
    EXPECT_NEAR(layout.axisX.x, 0.0f, 1e-5f);
    EXPECT_NEAR(layout.axisX.y, -1.0f, 1e-5f);
    EXPECT_NEAR(layout.axisY.x, -1.0f, 1e-5f);
    EXPECT_NEAR(layout.axisY.y, 0.0f, 1e-5f);
    EXPECT_EQ(HitTest(layout, kTranslate, kOrigin + glm::vec2(0, -60)), Handle::AxisX);
    EXPECT_EQ(HitTest(layout, kTranslate, kOrigin + glm::vec2(60, 0)), Handle::None);

    // Dragging the x handle up moves the entity along its own x axis, which is the world's y.
    glm::mat4 m = Drag(View(kTranslate), Entity(90), {0, -60}, {4, -90});
    EXPECT_NEAR(TranslationOf(m).x, 100.0f, 1e-3f);
    EXPECT_NEAR(TranslationOf(m).y, 80.0f, 1e-3f);
    EXPECT_NEAR(DegreesOf(m), 90.0f, 1e-3f);
    // Where the unturned x handle would be there is nothing now.
    EXPECT_EQ(Drag(View(kTranslate), Entity(90), {60, 0}, {90, 0}), Entity(90));

    // In world mode the handles keep the world's axes.
    m = Drag(View(kTranslate, nullptr, kWorld), Entity(90), {60, 0}, {90, 4});
    EXPECT_NEAR(TranslationOf(m).x, 130.0f, 1e-3f);
    EXPECT_NEAR(TranslationOf(m).y, 50.0f, 1e-3f);

    // Scaling a turned entity along its x handle grows its own x scale only.
    m = Drag(View(kScale), Entity(90), {0, -60}, {0, -105});
    EXPECT_NEAR(ScaleOf(m).x, 60.0f, 1e-3f);
    EXPECT_NEAR(ScaleOf(m).y, 20.0f, 1e-3f);
    EXPECT_NEAR(DegreesOf(m), 90.0f, 1e-3f);
}

TEST(GizmoMath, WorldAndScreenRoundTripThroughTheEditorCamera) {
    Camera camera(glm::vec2(300.0f, -120.0f), 30.0f, glm::vec2(0.8f, 0.8f));
    const glm::mat4 viewProjection = RenderMath::Projection(1920, 1080, true) * camera.GetTranslation();
    const ScreenRect rect{40.0f, 60.0f, 1920.0f, 1080.0f};
    // The camera's position is the middle of the view.
    const glm::vec2 middle = WorldToScreen(viewProjection, rect, glm::vec3(300.0f, -120.0f, 0.0f));
    EXPECT_NEAR(middle.x, 40.0f + 960.0f, 1e-2f);
    EXPECT_NEAR(middle.y, 60.0f + 540.0f, 1e-2f);
    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(512, 64, 0), glm::vec3(-250.5f, 900, 0)}) {
        const glm::vec2 screen = WorldToScreen(viewProjection, rect, world);
        const glm::vec3 back = ScreenToWorld(viewProjection, rect, screen, glm::vec3(0.0f));
        EXPECT_NEAR(back.x, world.x, 1e-2f);
        EXPECT_NEAR(back.y, world.y, 1e-2f);
    }
    // World y up is screen y down.
    const glm::vec2 above = WorldToScreen(viewProjection, rect, glm::vec3(300.0f, -20.0f, 0.0f));
    EXPECT_LT(above.y, middle.y);
}

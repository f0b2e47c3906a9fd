/*
 * Works out where the handles lie on screen, which one the mouse is over and how a drag changes
 * the matrix. Step runs once per frame: it lays out the handles, ends a finished drag, then either
 * hit-tests and perhaps records a grab, or asks Dragged for the new matrix. Dragged starts from
 * the matrix saved at the press and applies the drag's total movement, so rounding and snapping
 * don't build up over the frames. Moves and turns are measured in world space through
 * ScreenToWorld, scaling in screen pixels.
 */
#include "editor/GizmoMath.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace GizmoMath {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSmallestFactor = 0.001f; // a scale drag never collapses the matrix

glm::vec2 UnitOr(glm::vec2 v, glm::vec2 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

glm::vec3 UnitOr(glm::vec3 v, glm::vec3 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

// The gizmo's x and y axes in the world: the matrix's own in local mode, the world's otherwise.
void WorldAxes(const glm::mat4& matrix, int mode, glm::vec3& x, glm::vec3& y) {
    x = glm::vec3(1.0f, 0.0f, 0.0f);
    y = glm::vec3(0.0f, 1.0f, 0.0f);
    if (mode == kLocal) {
        x = UnitOr(glm::vec3(matrix[0]), x);
        y = UnitOr(glm::vec3(matrix[1]), y);
    }
}

// Screen direction of a world direction (exact for orthographic projections).
glm::vec2 ScreenDirection(const glm::mat4& viewProjection, const ScreenRect& rect, const glm::vec3& world,
                          glm::vec2 fallback) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 0.0f);
    // Clip units cover half the width and half the height, so a non-square rectangle needs both
    // sizes: with an identity matrix and a 200 by 100 rectangle, world (1, 1) points along (200,
    // -100).
    return UnitOr(glm::vec2(clip.x * rect.width, -clip.y * rect.height), fallback);
}

// Expects a point relative to the segment's start and a unit direction. Clamping measures from the
// nearer end beyond the segment: for length 90, a point at 100 on the axis is 10 away.
float SegmentDistance(glm::vec2 point, glm::vec2 direction, float length) {
    const float along = std::clamp(glm::dot(point, direction), 0.0f, length);
    return glm::length(point - direction * along);
}

// Takes the short way round: from 179 to -179 degrees the difference is -358, which becomes +2.
float WrapAngle(float radians) {
    while (radians > kPi)
        radians -= 2.0f * kPi;
    while (radians < -kPi)
        radians += 2.0f * kPi;
    return radians;
}

float SnapOf(const float* snap, int axis) { return snap != nullptr ? snap[axis] : 0.0f; }

// Snapping may round down to zero, so the floor is one whole step: 0.2 with a step of 0.5 rounds
// to 0 and comes out as 0.5.
float SnappedFactor(float factor, float step) {
    return std::max(Snap(factor, step), step > 0.0f ? step : kSmallestFactor);
}

} // namespace

glm::vec2 WorldToScreen(const glm::mat4& viewProjection, const ScreenRect& rect, const glm::vec3& world) {
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1.0f;
    // Maps -1..1 to pixels with y flipped: at rect.x = 100 and width 200, a clip.x / w of 0.5
    // gives 100 + 0.75 * 200 = 250.
    return {rect.x + (clip.x / w * 0.5f + 0.5f) * rect.width, rect.y + (0.5f - clip.y / w * 0.5f) * rect.height};
}

glm::vec3 ScreenToWorld(const glm::mat4& viewProjection, const ScreenRect& rect, glm::vec2 screen,
                        const glm::vec3& onPlaneOf) {
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return onPlaneOf;
    const glm::vec4 plane = viewProjection * glm::vec4(onPlaneOf, 1.0f);
    // A screen point alone fits a whole line of world points; borrowing the depth of onPlaneOf
    // picks one.
    const float depth = std::fabs(plane.w) > 1e-12f ? plane.z / plane.w : 0.0f;
    const glm::vec4 ndc((screen.x - rect.x) / rect.width * 2.0f - 1.0f, 1.0f - (screen.y - rect.y) / rect.height * 2.0f,
                        depth, 1.0f);
    const glm::vec4 world = glm::inverse(viewProjection) * ndc;
    return std::fabs(world.w) > 1e-12f ? glm::vec3(world) / world.w : onPlaneOf;
}

float Snap(float value, float step) { return step > 0.0f ? std::round(value / step) * step : value; }

Layout LayoutFor(const glm::mat4& viewProjection, const ScreenRect& rect, const glm::mat4& matrix, int mode) {
    glm::vec3 x, y;
    WorldAxes(matrix, mode, x, y);
    Layout layout;
    layout.origin = WorldToScreen(viewProjection, rect, glm::vec3(matrix[3]));
    layout.axisX = ScreenDirection(viewProjection, rect, x, layout.axisX);
    layout.axisY = ScreenDirection(viewProjection, rect, y, layout.axisY);
    return layout;
}

Handle HitTest(const Layout& layout, int operation, glm::vec2 mouse) {
    const glm::vec2 at = mouse - layout.origin;
    const float u = glm::dot(at, layout.axisX);
    const float v = glm::dot(at, layout.axisY);
    const bool onX = SegmentDistance(at, layout.axisX, kAxisLength) <= kPickDistance;
    const bool onY = SegmentDistance(at, layout.axisY, kAxisLength) <= kPickDistance;
    switch (operation) {
    case kTranslate:
        if (u >= kPlaneNear && u <= kPlaneFar && v >= kPlaneNear && v <= kPlaneFar)
            return Handle::Plane;
        return onX ? Handle::AxisX : onY ? Handle::AxisY : Handle::None;
    case kRotate:
        return std::fabs(glm::length(at) - kRingRadius) <= kPickDistance ? Handle::Ring : Handle::None;
    case kScale:
        // Comes before the axes because both start inside this box and would otherwise take clicks
        // near the origin.
        if (std::fabs(u) <= kCentreHalf && std::fabs(v) <= kCentreHalf)
            return Handle::ScaleUniform;
        return onX ? Handle::ScaleX : onY ? Handle::ScaleY : Handle::None;
    default:
        return Handle::None;
    }
}

bool Manipulator::Step(const Frame& frame, glm::mat4& matrix) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    // Scale always works along the entity's own axes.
    const int mode = frame.operation == kScale ? kLocal : frame.mode;
    mLayout = LayoutFor(viewProjection, frame.rect, matrix, mode);
    // Changing the operation in mid-drag drops the drag, as the grabbed handle belongs to the old
    // one.
    if (mActive != Handle::None && (!frame.down || frame.operation != mOperation))
        mActive = Handle::None;

    if (mActive == Handle::None) {
        const ScreenRect& r = frame.rect;
        const bool inside = frame.hoverable && frame.mouse.x >= r.x && frame.mouse.y >= r.y &&
                            frame.mouse.x < r.x + r.width && frame.mouse.y < r.y + r.height;
        mHovered = inside ? HitTest(mLayout, frame.operation, frame.mouse) : Handle::None;
        if (!frame.pressed || mHovered == Handle::None)
            return false;
        mActive = mHovered;
        mOperation = frame.operation;
        mStartMatrix = matrix;
        mStartLayout = mLayout;
        mStartMouse = frame.mouse;
        mStartWorld = ScreenToWorld(viewProjection, frame.rect, frame.mouse, glm::vec3(matrix[3]));
        const glm::vec3 arm = mStartWorld - glm::vec3(matrix[3]);
        mLastAngle = std::atan2(arm.y, arm.x);
        mTurned = 0.0f;
        return false; // the press alone changes nothing
    }

    const glm::mat4 next = Dragged(frame, viewProjection);
    // A snapped drag repeats the same matrix until the next step is reached, and those frames
    // report no change.
    if (next == matrix)
        return false;
    matrix = next;
    return true;
}

glm::mat4 Manipulator::Dragged(const Frame& frame, const glm::mat4& viewProjection) {
    const glm::vec3 origin(mStartMatrix[3]);
    const glm::vec3 mouse = ScreenToWorld(viewProjection, frame.rect, frame.mouse, origin);
    glm::mat4 result = mStartMatrix;
    switch (mActive) {
    case Handle::AxisX:
    case Handle::AxisY:
    case Handle::Plane: {
        glm::vec3 x, y;
        WorldAxes(mStartMatrix, frame.mode, x, y);
        const glm::vec3 moved = mouse - mStartWorld;
        // The two axes snap separately, on the distance moved rather than on the position: 0.8
        // with a step of 0.5 gives 1.0.
        const float alongX = mActive == Handle::AxisY ? 0.0f : Snap(glm::dot(moved, x), SnapOf(frame.snap, 0));
        const float alongY = mActive == Handle::AxisX ? 0.0f : Snap(glm::dot(moved, y), SnapOf(frame.snap, 1));
        result[3] += glm::vec4(x * alongX + y * alongY, 0.0f);
        break;
    }
    case Handle::Ring: {
        const glm::vec3 arm = mouse - origin;
        // At the pivot itself the angle means nothing, so the last one is kept.
        if (glm::length(glm::vec2(arm)) > 1e-6f) {
            const float angle = std::atan2(arm.y, arm.x);
            // mTurned adds up the small steps unsnapped, so turns beyond 180 degrees count in
            // full.
            mTurned += WrapAngle(angle - mLastAngle);
            mLastAngle = angle;
        }
        const float turn = glm::radians(Snap(glm::degrees(mTurned), SnapOf(frame.snap, 0)));
        const glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), turn, glm::vec3(0.0f, 0.0f, 1.0f));
        // Leaves column 3 alone, so the entity turns about its own origin.
        for (int column = 0; column < 3; ++column)
            result[column] = rotation * mStartMatrix[column];
        break;
    }
    case Handle::ScaleX:
    case Handle::ScaleY:
    case Handle::ScaleUniform: {
        const glm::vec2 moved = frame.mouse - mStartMouse;
        float fx = 1.0f, fy = 1.0f;
        // Dragging right grows and left shrinks: without snapping, 45 pixels give 1 + 45 / 90 =
        // 1.5, and 90 to the left hit the floor in SnappedFactor. Measuring in pixels makes this
        // independent of zoom.
        if (mActive == Handle::ScaleUniform)
            fx = fy = SnappedFactor(1.0f + moved.x / kAxisLength, SnapOf(frame.snap, 0));
        else if (mActive == Handle::ScaleX)
            fx = SnappedFactor(1.0f + glm::dot(moved, mStartLayout.axisX) / kAxisLength, SnapOf(frame.snap, 0));
        else
            fy = SnappedFactor(1.0f + glm::dot(moved, mStartLayout.axisY) / kAxisLength, SnapOf(frame.snap, 1));
        result[0] *= fx;
        result[1] *= fy;
        break;
    }
    default:
        break;
    }
    return result;
}

} // namespace GizmoMath

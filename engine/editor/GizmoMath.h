#pragma once

#include <glm/glm.hpp>

// The maths of the editor's 2D gizmo, free of ImGui and OpenGL: world <-> screen mapping, the
// handles' places on screen, which handle the mouse is over, and what a drag does to the matrix.
// Screen coordinates are pixels with y growing downwards; matrices are column-major.
namespace GizmoMath {

constexpr int kTranslate = 7;
constexpr int kRotate = 120;
constexpr int kScale = 896;
constexpr int kLocal = 0;
constexpr int kWorld = 1;

// Handle sizes in pixels.
constexpr float kAxisLength = 90.0f; // x and y handles, from the origin
constexpr float kPlaneNear = 16.0f;  // the free square spans [near, far] along both axes
constexpr float kPlaneFar = 38.0f;
constexpr float kRingRadius = 70.0f;  // rotation ring
constexpr float kCentreHalf = 8.0f;   // half the side of the uniform-scale centre box
constexpr float kPickDistance = 6.0f; // how close to a line or the ring counts as over it

struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

enum class Handle { None, AxisX, AxisY, Plane, Ring, ScaleX, ScaleY, ScaleUniform };

glm::vec2 WorldToScreen(const glm::mat4& viewProjection, const ScreenRect& rect, const glm::vec3& world);
// The world point under `screen` at the depth of `onPlaneOf`.
glm::vec3 ScreenToWorld(const glm::mat4& viewProjection, const ScreenRect& rect, glm::vec2 screen,
                        const glm::vec3& onPlaneOf);

// Rounds `value` to a multiple of `step`; a step of 0 or less leaves it as it is.
float Snap(float value, float step);

// Where the handles of one entity are on screen: its origin and the unit screen directions of
// its x and y axes (the entity's own axes in local mode, the world's in world mode).
struct Layout {
    glm::vec2 origin{0.0f};
    glm::vec2 axisX{1.0f, 0.0f};
    glm::vec2 axisY{0.0f, -1.0f};
};

Layout LayoutFor(const glm::mat4& viewProjection, const ScreenRect& rect, const glm::mat4& matrix, int mode);
Handle HitTest(const Layout& layout, int operation, glm::vec2 mouse);

// Everything the gizmo reads in one frame.
struct Frame {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    ScreenRect rect;
    int operation = kTranslate;
    int mode = kLocal;
    const float* snap = nullptr; // three values, or none
    glm::vec2 mouse{0.0f};
    bool down = false;     // left button held
    bool pressed = false;  // left button went down this frame
    bool hoverable = true; // false while something else (another window on top) has the mouse
};

// The gizmo's state between frames: the handle under the mouse, and the drag in progress.
class Manipulator {
public:
    // One frame over `matrix`; returns true when it wrote a changed matrix.
    bool Step(const Frame& frame, glm::mat4& matrix);

    Handle Hovered() const { return mHovered; }
    Handle Active() const { return mActive; }
    bool Using() const { return mActive != Handle::None; }
    const Layout& Current() const { return mLayout; }

private:
    glm::mat4 Dragged(const Frame& frame, const glm::mat4& viewProjection);

    Layout mLayout;
    Handle mHovered = Handle::None;
    Handle mActive = Handle::None;
    int mOperation = 0;
    glm::mat4 mStartMatrix{1.0f};
    Layout mStartLayout;
    glm::vec2 mStartMouse{0.0f};
    glm::vec3 mStartWorld{0.0f};
    float mLastAngle = 0.0f; // radians, world angle of the mouse about the origin
    float mTurned = 0.0f;    // radians turned since the drag began
};

} // namespace GizmoMath

/*
 * Bridges ImGui and GizmoMath: it packs ImGui's mouse state and the caller's matrices into a
 * GizmoMath::Frame, lets the shared Manipulator decide what is hovered or dragged, writes the
 * result back and draws the handles. One static State links the calls, so a drag lives on from
 * frame to frame. BeginFrame clears the draw list, so SetDrawlist has to come after it; the
 * rectangle and the drag survive it. Manipulate belongs between the Begin and End of the gizmo's
 * window, since it asks ImGui about the current window.
 */
#include "editor/Gizmo.h"

#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "editor/GizmoMath.h"

namespace Gizmo {

namespace {

using GizmoMath::Handle;

struct State {
    ImDrawList* drawList = nullptr;
    GizmoMath::ScreenRect rect;
    bool rectSet = false;
    bool orthographic = true; // our maths maps both kinds the same way; kept for the call shape
    bool over = false;
    GizmoMath::Manipulator manipulator;
};

State& Current() {
    static State state;
    return state;
}

constexpr ImU32 kAxisXColour = IM_COL32(220, 60, 60, 255);
constexpr ImU32 kAxisYColour = IM_COL32(60, 200, 60, 255);
constexpr ImU32 kPlaneColour = IM_COL32(70, 120, 230, 170);
constexpr ImU32 kRingColour = IM_COL32(70, 120, 230, 255);
constexpr ImU32 kCentreColour = IM_COL32(230, 230, 230, 255);
constexpr float kThickness = 3.0f;

// Turns distances along the two handle axes into a screen point; the axes are unit vectors, so
// alongX = 90 lands 90 pixels from the origin at any zoom.
ImVec2 At(const GizmoMath::Layout& layout, float alongX, float alongY) {
    const glm::vec2 p = layout.origin + layout.axisX * alongX + layout.axisY * alongY;
    return {p.x, p.y};
}

// A square in the gizmo's own axes, spanning [from, to] along both.
void Square(ImDrawList* list, const GizmoMath::Layout& l, float fromX, float toX, float fromY, float toY, ImU32 c) {
    list->AddQuadFilled(At(l, fromX, fromY), At(l, toX, fromY), At(l, toX, toY), At(l, fromX, toY), c);
}

void DrawHandles(ImDrawList* list, const GizmoMath::Manipulator& m, int operation) {
    const GizmoMath::Layout& l = m.Current();
    const Handle lit = m.Using() ? m.Active() : m.Hovered();
    auto colour = [lit](Handle h, ImU32 base) { return h == lit ? ImU32(kHighlightColour) : base; };
    const float L = GizmoMath::kAxisLength;
    if (operation == TRANSLATE) {
        const float n = GizmoMath::kPlaneNear, f = GizmoMath::kPlaneFar;
        Square(list, l, n, f, n, f, colour(Handle::Plane, kPlaneColour));
        const ImU32 x = colour(Handle::AxisX, kAxisXColour), y = colour(Handle::AxisY, kAxisYColour);
        // The line stops at 78 pixels, two past the arrowhead's base at 76, so no gap shows; the
        // tip sits at kAxisLength, where HitTest's segment ends.
        list->AddLine(At(l, 0, 0), At(l, L - 12, 0), x, kThickness);
        list->AddTriangleFilled(At(l, L, 0), At(l, L - 14, 6), At(l, L - 14, -6), x);
        list->AddLine(At(l, 0, 0), At(l, 0, L - 12), y, kThickness);
        list->AddTriangleFilled(At(l, 0, L), At(l, 6, L - 14), At(l, -6, L - 14), y);
    } else if (operation == ROTATE) {
        list->AddCircle(At(l, 0, 0), GizmoMath::kRingRadius, colour(Handle::Ring, kRingColour), 48, kThickness);
    } else {
        const ImU32 x = colour(Handle::ScaleX, kAxisXColour), y = colour(Handle::ScaleY, kAxisYColour);
        list->AddLine(At(l, 0, 0), At(l, L, 0), x, kThickness);
        Square(list, l, L - 5, L + 5, -5, 5, x);
        list->AddLine(At(l, 0, 0), At(l, 0, L), y, kThickness);
        Square(list, l, -5, 5, L - 5, L + 5, y);
        // Drawn last, on top of both axis lines, matching HitTest, which tries the centre box
        // first.
        const float c = GizmoMath::kCentreHalf;
        Square(list, l, -c, c, -c, c, colour(Handle::ScaleUniform, kCentreColour));
    }
}

} // namespace

void BeginFrame() {
    State& s = Current();
    s.over = false;
    s.drawList = nullptr;
}

void SetOrthographic(bool orthographic) { Current().orthographic = orthographic; }

void SetDrawlist(ImDrawList* drawList) { Current().drawList = drawList; }

void SetRect(float x, float y, float width, float height) {
    Current().rect = {x, y, width, height};
    Current().rectSet = true;
}

bool Manipulate(const float* view, const float* projection, int operation, int mode, float* matrix, float* deltaMatrix,
                const float* snap) {
    // The accepted values equal GizmoMath's kTranslate, kRotate and kScale, so the number is
    // handed on unconverted.
    if (operation != TRANSLATE && operation != ROTATE && operation != SCALE)
        return false;
    State& s = Current();
    const ImGuiIO& io = ImGui::GetIO();
    GizmoMath::Frame frame;
    frame.view = glm::make_mat4(view);
    frame.projection = glm::make_mat4(projection);
    frame.rect = s.rectSet ? s.rect : GizmoMath::ScreenRect{0.0f, 0.0f, io.DisplaySize.x, io.DisplaySize.y};
    frame.operation = operation;
    frame.mode = mode;
    frame.snap = snap;
    frame.mouse = {io.MousePos.x, io.MousePos.y};
    frame.down = io.MouseDown[0];
    frame.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    // Step reads this while no drag runs, so a drag goes on when the mouse leaves the window.
    frame.hoverable = ImGui::IsWindowHovered();

    const glm::mat4 before = glm::make_mat4(matrix);
    glm::mat4 after = before;
    const bool changed = s.manipulator.Step(frame, after);
    if (changed)
        std::copy(glm::value_ptr(after), glm::value_ptr(after) + 16, matrix);
    if (deltaMatrix != nullptr) {
        // Solves delta * before = after, so a matrix moved from x = 10 to x = 12 yields a
        // translation of 2. A zero determinant means no inverse, and the identity is given
        // instead.
        const glm::mat4 delta =
            changed && glm::determinant(before) != 0.0f ? after * glm::inverse(before) : glm::mat4(1.0f);
        std::copy(glm::value_ptr(delta), glm::value_ptr(delta) + 16, deltaMatrix);
    }

    // Step leaves the hovered handle alone during a drag, so this stays true until the release
    // even with the mouse far from the handle.
    s.over = s.manipulator.Hovered() != Handle::None;
    // An item under a grabbed handle takes the mouse, so the click neither moves nor focuses
    // the window behind the gizmo.
    if (s.over && frame.rect.width > 0.0f && frame.rect.height > 0.0f) {
        // The button spans the whole rectangle; putting the cursor back keeps it from shifting the
        // widgets laid out next.
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(frame.rect.x, frame.rect.y));
        ImGui::InvisibleButton("##gizmo", ImVec2(frame.rect.width, frame.rect.height));
        ImGui::SetCursorScreenPos(cursor);
    }
    DrawHandles(s.drawList != nullptr ? s.drawList : ImGui::GetWindowDrawList(), s.manipulator, operation);
    return changed;
}

bool IsUsing() { return Current().manipulator.Using(); }

bool IsOver() { return Current().over; }

} // namespace Gizmo

#pragma once

struct ImDrawList;

// The editor's 2D gizmo: translate, rotate and scale handles over an entity, drawn with ImGui and
// driven by ImGui's mouse state. Call BeginFrame once per ImGui frame, then per gizmo set the view
// up and call Manipulate. Matrices are 4x4, column-major.
namespace Gizmo {

enum Operation { TRANSLATE = 7, ROTATE = 120, SCALE = 896 };
enum Mode { LOCAL = 0, WORLD = 1 };

// Colour of the handle under the mouse or being dragged (ImGui's packed colour).
constexpr unsigned int kHighlightColour = 0xFF28D2FFu;

void BeginFrame();
void SetOrthographic(bool orthographic);
void SetDrawlist(ImDrawList* drawList = nullptr); // nullptr: the current window's draw list
void SetRect(float x, float y, float width, float height);
// Draws the handles of `operation` over `matrix` and, while one is dragged, writes the new matrix
// (and, when asked, the change since the last frame into `deltaMatrix`). `snap` holds three
// steps: x and y for translation and scale, degrees for rotation. Returns true when it changed
// the matrix. Any other operation draws nothing and changes nothing.
bool Manipulate(const float* view, const float* projection, int operation, int mode, float* matrix,
                float* deltaMatrix = nullptr, const float* snap = nullptr);
bool IsUsing();
bool IsOver();

} // namespace Gizmo

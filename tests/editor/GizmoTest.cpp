#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "editor/Gizmo.h"
#include "graphics/RenderMath.h"
#include "support/HeadlessImGui.h"

namespace {

// A headless ImGui context with one 800 x 600 window filling the display; each Frame draws the
// gizmo in it with the mouse where the test puts it.
class GizmoFrames {
public:
    // Returns what Manipulate returned; the window's position and the draw list's vertex count
    // and highlighted vertices are kept for the checks.
    bool Frame(ImVec2 mouse, bool down, int operation, float* matrix) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        Gizmo::BeginFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Once);
        ImGui::SetNextWindowSize(ImVec2(800.0f, 600.0f), ImGuiCond_Once);
        ImGui::Begin("Scene", nullptr, ImGuiWindowFlags_NoTitleBar);
        windowPos = ImGui::GetWindowPos();
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        Gizmo::SetOrthographic(true);
        Gizmo::SetDrawlist();
        Gizmo::SetRect(0.0f, 0.0f, 800.0f, 600.0f);
        const glm::mat4 view(1.0f);
        const glm::mat4 projection = RenderMath::Projection(800, 600, true);
        const bool changed =
            Gizmo::Manipulate(glm::value_ptr(view), glm::value_ptr(projection), operation, Gizmo::LOCAL, matrix);
        vertices = list->VtxBuffer.Size - before;
        highlighted = std::count_if(list->VtxBuffer.begin() + before, list->VtxBuffer.end(),
                                    [](const ImDrawVert& v) { return v.col == Gizmo::kHighlightColour; });
        ImGui::End();
        ImGui::EndFrame();
        return changed;
    }

    ImVec2 windowPos;
    int vertices = 0;
    long highlighted = 0;

private:
    qwtest::HeadlessImGui mImGui;
};

} // namespace

TEST(Gizmo, DragThroughImGuiMouseMovesTheMatrix) {
    GizmoFrames frames;
    // The entity at (100, 50) is at (500, 250) on screen; its x handle runs to the right.
    glm::mat4 entity = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 50.0f, 0.0f));
    float* matrix = glm::value_ptr(entity);

    EXPECT_FALSE(frames.Frame(ImVec2(700.0f, 500.0f), false, Gizmo::TRANSLATE, matrix));
    EXPECT_GT(frames.vertices, 0);
    EXPECT_EQ(frames.highlighted, 0);
    EXPECT_FALSE(Gizmo::IsOver());

    EXPECT_FALSE(frames.Frame(ImVec2(560.0f, 250.0f), false, Gizmo::TRANSLATE, matrix));
    EXPECT_TRUE(Gizmo::IsOver());
    EXPECT_GT(frames.highlighted, 0);
    EXPECT_FALSE(Gizmo::IsUsing());

    EXPECT_FALSE(frames.Frame(ImVec2(560.0f, 250.0f), true, Gizmo::TRANSLATE, matrix));
    EXPECT_TRUE(Gizmo::IsUsing());
    EXPECT_TRUE(frames.Frame(ImVec2(600.0f, 240.0f), true, Gizmo::TRANSLATE, matrix));
    EXPECT_TRUE(frames.Frame(ImVec2(640.0f, 230.0f), true, Gizmo::TRANSLATE, matrix));
    EXPECT_NEAR(entity[3][0], 180.0f, 1e-3f);
    EXPECT_NEAR(entity[3][1], 50.0f, 1e-3f);
    // The drag took the mouse: the window behind the gizmo did not move with it.
    EXPECT_EQ(frames.windowPos.x, 0.0f);
    EXPECT_EQ(frames.windowPos.y, 0.0f);

    EXPECT_FALSE(frames.Frame(ImVec2(640.0f, 230.0f), false, Gizmo::TRANSLATE, matrix));
    EXPECT_FALSE(Gizmo::IsUsing());
    EXPECT_FALSE(frames.Frame(ImVec2(700.0f, 230.0f), false, Gizmo::TRANSLATE, matrix));
    EXPECT_NEAR(entity[3][0], 180.0f, 1e-3f);
}

TEST(Gizmo, UnknownOperationDrawsAndChangesNothing) {
    GizmoFrames frames;
    glm::mat4 entity = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 50.0f, 0.0f));
    const glm::mat4 start = entity;
    const ImVec2 path[] = {{560.0f, 250.0f}, {560.0f, 250.0f}, {640.0f, 230.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(frames.Frame(path[i], i > 0, 5, glm::value_ptr(entity)));
        EXPECT_EQ(frames.vertices, 0);
        EXPECT_FALSE(Gizmo::IsUsing());
    }
    EXPECT_EQ(entity, start);
}

/*
 * Computes matrices, depth values and texture offsets for the render passes from plain numbers,
 * and copies point lights into mapped memory. The functions keep no state and do not depend on
 * each other.
 */
#include "graphics/RenderMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace RenderMath {

glm::mat4 Projection(int width, int height, bool flip) {
    glm::mat4 projection(0.0f);
    // With width 800, x = 400 maps to 1, the right edge of clip space.
    projection[0][0] = width != 0 ? 2.0f / static_cast<float>(width) : 0.0f;
    const float y = height != 0 ? 2.0f / static_cast<float>(height) : 0.0f;
    projection[1][1] = flip ? y : -y;
    projection[2][2] = -1.0f;
    projection[3][3] = 1.0f;
    return projection;
}

glm::mat4 FullScreenModel(int width, int height, bool flipY) {
    const float h = static_cast<float>(height);
    return glm::scale(glm::mat4(1.0f), glm::vec3(static_cast<float>(width), flipY ? -h : h, 1.0f));
}

glm::vec2 FrameOffset(int cols, int rows, int frame) {
    if (cols <= 0 || rows <= 0)
        return {0.0f, 0.0f};
    // Frames count along a row first: in a 4 x 2 sheet, frame 5 is column 1, row 1, giving (0.25,
    // 1.5).
    const int column = frame % cols;
    const int row = frame / cols;
    return {static_cast<float>(column) / static_cast<float>(cols),
            static_cast<float>(row) / static_cast<float>(rows) + 1.0f};
}

float SceneInputZ(int drawOrder) {
    if (drawOrder == 1)
        return 0.99f;
    return drawOrder == 2 ? -1.0f : 0.0f;
}

float OutlineInputZ(int drawOrder) {
    if (drawOrder == 1)
        return 1.0f;
    return drawOrder == 2 ? -1.0f : 0.0f;
}

float ZOffset(float depthOffset) { return std::isnan(depthOffset) ? 0.0f : depthOffset; }

float AdvanceClock(float time, float dt, float editorDt) {
    // Game time wins when both clocks move; the two steps are never added together.
    if (dt != 0.0f)
        return time + dt;
    if (editorDt != 0.0f)
        return time + editorDt;
    return time;
}

std::size_t CopyPointLights(void* mapped, const std::vector<PointLightRecord>& lights) {
    // With two lights more than fit, the copy starts at index 2 and drops the two oldest.
    const std::size_t count = std::min(lights.size(), kMaxPointLights);
    // The newest records are the last submitted.
    if (mapped && count > 0)
        std::memcpy(mapped, lights.data() + (lights.size() - count), count * sizeof(PointLightRecord));
    return mapped ? count : 0;
}

} // namespace RenderMath

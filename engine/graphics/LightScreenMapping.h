#pragma once
#include <optional>

#include <glm/glm.hpp>

// The matrix that takes world points of light records to the screen: the renderer's orthographic
// projection (y down) times the main camera's view. Empty without a main camera.
std::optional<glm::mat4> LightScreenMatrix();

// The x and y of a world point mapped through the matrix.
inline glm::vec2 ToScreen(const glm::mat4& matrix, glm::vec4 point) {
    const glm::vec4 mapped = matrix * point;
    return {mapped.x, mapped.y};
}

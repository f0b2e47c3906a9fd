/*
 * Keeps a 2D camera's translation, zoom and rotation apart and combines them into a view matrix on
 * demand. The setters only mark the camera dirty; UpdateTransform rebuilds the cached view when
 * that mark is set. The controller's base zoom is multiplied in where it is used, so the stored
 * zoom stays free of it.
 */
#include "graphics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "core/WindowPort.h"
#include "platform/WindowSystem.h"
#include "graphics/DebugDraw.h"
#include "graphics/QWCameraController.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// glm::rotate takes radians, while the camera keeps its angle in degrees.
glm::mat4 RotationAboutZ(float degrees) {
    return glm::rotate(glm::mat4(1.0f), degrees * kDegreesToRadians, glm::vec3(0.0f, 0.0f, 1.0f));
}

} // namespace

Camera::Camera(glm::vec2 position, float rotation_, glm::vec2 zoom_) {
    SetTranslationXY(position.x, position.y);
    SetZoomXY(zoom_.x, zoom_.y);
    SetRotationXY(rotation_);
    UpdateTransform();
}

void Camera::SetTranslationXY(float x, float y) { SetTranslationVec3(glm::vec3(x, y, 0.0f)); }

void Camera::SetTranslationVec3(glm::vec3 position) {
    translation = glm::translate(glm::mat4(1.0f), position);
    dirty = true;
}

void Camera::SetTranslationMat4(glm::mat4 matrix) {
    translation = matrix;
    dirty = true;
}

void Camera::SetZoomXY(float x, float y) {
    zoom = glm::mat4(1.0f);
    zoom[0][0] = x;
    zoom[1][1] = y;
    dirty = true;
}

void Camera::SetZoomVec3(glm::vec3 z) { SetZoomXY(z.x, z.y); }

void Camera::SetRotationXY(float degrees) {
    rotation = degrees;
    rotationMatrix = RotationAboutZ(degrees);
    dirty = true;
}

// glm matrices are stored by column, so column 3 holds the offset.
void Camera::IncrementTranslationXY(float dx, float dy) {
    translation[3][0] += dx;
    translation[3][1] += dy;
    dirty = true;
}

void Camera::IncrementZoomXY(float dx, float dy) {
    zoom[0][0] += dx;
    zoom[1][1] += dy;
    dirty = true;
}

// Rebuilds the matrix from the summed angle, so rounding errors do not pile up in it. The angle is
// not wrapped: 350 plus 20 is kept as 370.
void Camera::IncrementRotationXY(float degrees) { SetRotationXY(rotation + degrees); }

glm::vec3 Camera::GetTranslationVec3() const { return glm::vec3(translation[3][0], translation[3][1], 1.0f); }

// Without a controller the factor is 1, which leaves the camera's own zoom as it is.
glm::vec2 Camera::BaseZoom() {
    auto* controller = QWEngine::Instance().Get<QWCameraController>();
    return controller != nullptr ? controller->GetBaseZoom() : glm::vec2(1.0f, 1.0f);
}

// The base zoom is read only on a rebuild, so a new one reaches the view with the next rebuild.
void Camera::UpdateTransform() {
    if (!dirty)
        return;
    const glm::vec2 base = BaseZoom();
    glm::mat4 scale = zoom;
    scale[0][0] *= base.x;
    scale[1][1] *= base.y;
    glm::mat4 flipped = translation;
    flipped[3][0] = -flipped[3][0];
    flipped[3][1] = -flipped[3][1];
    // Moves the point by minus the position, then undoes rotation and scale. At position 100, zoom
    // 2 and base zoom 1, x 300 becomes (300 - 100) / 2 = 100. A zoom of zero has no inverse.
    view = glm::inverse(rotationMatrix * scale) * flipped;
    dirty = false;
}

glm::mat4 Camera::GetViewTransform() {
    UpdateTransform();
    return view;
}

// Computed afresh, without using or updating the cached view. It also moves z by -1.
glm::mat4 Camera::GetTranslation() {
    const glm::vec2 base = BaseZoom();
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(translation[3][0], translation[3][1], 1.0f));
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(zoom[0][0] * base.x, zoom[1][1] * base.y, 1.0f));
    return glm::inverse(t * RotationAboutZ(rotation) * s);
}

glm::mat4 Camera::GetProjectionMatrix() const {
    const vector2D size = WindowSize();
    // No window (or a minimised one): no projection to divide by.
    if (size.x <= 0.0f || size.y <= 0.0f)
        return glm::mat4(1.0f);
    // One unit is one pixel, with the origin at the bottom left.
    return glm::ortho(0.0f, size.x, 0.0f, size.y);
}

// Only scales: a length of 100 at zoom 2 and base zoom 1 gives 200. Position and rotation play no
// part.
glm::vec2 Camera::ScreenToWorld(glm::vec2 screen) const {
    const glm::vec2 base = BaseZoom();
    return {screen.x * zoom[0][0] * base.x, screen.y * zoom[1][1] * base.y};
}

// Uses the cached view as it is, so UpdateTransform must have run since the last setter.
glm::vec2 Camera::TranslateVec2(glm::vec2 point) const { return glm::vec2(view * glm::vec4(point, 0.0f, 1.0f)); }

// Without a current context the size is 0 by 0, which GetProjectionMatrix answers with the
// identity.
vector2D Camera::WindowSize() {
    int width = 0, height = 0;
    if (WindowSystem::HasCurrentContext())
        WindowPort::FrameSize(width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

vector2D Camera::GetBounds() const {
    const glm::vec2 base = BaseZoom();
    const vector2D size = WindowSize();
    return {size.x / (base.x * zoom[0][0]), size.y / (base.y * zoom[1][1])};
}

void Camera::ShowBounds() const { DrawDebugLine(glm::vec2(0.0f, 0.0f), glm::vec2(1920.0f, 1080.0f), 10.0f); }

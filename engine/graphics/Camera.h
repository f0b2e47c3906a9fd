#pragma once
#include <glm/glm.hpp>

#include "core/vector2D.h"

// A 2D view: a position, a zoom per axis and a rotation in degrees. Its view transform is cached
// and rebuilt, with the camera controller's base zoom, the next time it is needed after a change.
class Camera {
public:
    Camera() = default;
    Camera(glm::vec2 position, float rotation, glm::vec2 zoom);
    Camera(const Camera&) = default;
    Camera& operator=(const Camera&) = default;
    Camera(Camera&&) = default;
    Camera& operator=(Camera&&) = default;
    ~Camera() = default;

    void SetTranslationXY(float x, float y);
    void SetTranslationVec3(glm::vec3 position);
    void SetTranslationMat4(glm::mat4 translation);
    void SetZoomXY(float x, float y);
    void SetZoomVec3(glm::vec3 zoom);
    void SetRotationXY(float degrees);
    void IncrementTranslationXY(float dx, float dy);
    void IncrementZoomXY(float dx, float dy);
    void IncrementRotationXY(float degrees);

    glm::mat4 GetTranslationMat4() const { return translation; }
    // The position with z always 1.
    glm::vec3 GetTranslationVec3() const;
    glm::mat2 GetZoomMat2() const { return glm::mat2(zoom); }
    float GetRotation() const { return rotation; }

    // The world-to-view matrix, rebuilt first when out of date.
    glm::mat4 GetViewTransform();
    // inverse(T * R * S) of the placement with the base zoom applied.
    glm::mat4 GetTranslation();
    // Pixel-sized orthographic projection of the current window, origin at the bottom-left.
    glm::mat4 GetProjectionMatrix() const;
    // A screen distance in pixels turned into world units (zoom and base zoom only).
    glm::vec2 ScreenToWorld(glm::vec2 screen) const;
    // The point through the cached view, which is not rebuilt.
    glm::vec2 TranslateVec2(glm::vec2 point) const;
    static vector2D WindowSize();
    vector2D GetBounds() const;
    void ShowBounds() const;

    void SetDirty() { dirty = true; }
    bool IsDirty() const { return dirty; }
    // Rebuilds the cached view when out of date.
    void UpdateTransform();

private:
    static glm::vec2 BaseZoom();

    glm::mat4 translation{1.0f};
    glm::mat4 zoom{1.0f};
    float rotation = 0.0f;
    glm::mat4 rotationMatrix{1.0f};
    glm::mat4 view{1.0f};
    bool dirty = true;
};

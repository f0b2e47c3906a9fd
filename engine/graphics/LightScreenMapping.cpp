/*
 * Builds the light-record matrix afresh on each call, from the main camera and the renderer's size
 * as the engine currently holds them.
 */
#include "graphics/LightScreenMapping.h"

#include "core/QWEngine.h"
#include "graphics/Camera.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "graphics/RenderMath.h"

std::optional<glm::mat4> LightScreenMatrix() {
    IEngine& engine = QWEngine::Instance();
    auto* cameras = engine.Get<QWCameraController>();
    Camera* camera = cameras != nullptr ? cameras->GetMainCamera() : nullptr;
    if (camera == nullptr)
        return std::nullopt;
    auto* renderer = engine.Get<QWRenderer>();
    const int width = renderer != nullptr ? renderer->mWidth : 0;
    const int height = renderer != nullptr ? renderer->mHeight : 0;
    camera->UpdateTransform();
    // The view stands on the right, so a world point passes through the camera first.
    return RenderMath::Projection(width, height, false) * camera->GetViewTransform();
}

#pragma once
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "graphics/RenderData.h"

class Camera;
class Mesh;
class SpriteSource;

// Knows how to draw: the graphics module decides what goes where and calls a pass with the data.
class QWRenderer : public Module {
public:
    static std::string_view Name() { return "QWRenderer"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Orthographic projection centred on the origin and covering the window; y down unless flipped.
    glm::mat4 GetProjection(bool flip) const;

    int mWidth = 0;
    int mHeight = 0;

private:
    friend class QWGfx;

    void RenderScene(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui, float alpha);
    void RenderSceneWithLights(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui,
                               float alpha);
    void RenderDebug(Camera* camera, glm::mat4 model, ColliderType type, glm::vec4 color);
    void RenderOutline(Camera* camera, const SpriteSource* spriteSource, const Mesh* mesh, const glm::mat4& model,
                       const int& frame, const glm::vec4& tint, const DrawOrder& drawOrder,
                       const std::pair<glm::vec4, float>& outline, bool drawOnTop, const bool& drawDepth);
    void RenderLighting(Camera* camera, glm::vec2 position, float radius, unsigned texture, float ambience,
                        glm::vec4 color);
    void RenderBrightFilter(unsigned texture, float cutoff);
    void RenderBlur(unsigned texture, bool horizontal);
    void RenderCombined(const RenderSettings& settings, unsigned texture0, unsigned texture1, float bloom, bool flip);
    void RenderPolymapLighting(unsigned sceneTexture, unsigned fanBufferID, unsigned maskBufferID);
    void RenderPointLighting(unsigned sceneTexture);

    static void InitGLSettings();
    void ReadWindowSize();
};

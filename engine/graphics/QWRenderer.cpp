#include "graphics/QWRenderer.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/QWEngine.h"
#include "graphics/Mesh.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"

void QWRenderer::Init() {
    if (glfwGetCurrentContext() != nullptr)
        InitGLSettings();
    // The first frame's passes run before the first Update: they see the window's size too.
    ReadWindowSize();
}

void QWRenderer::Update() { ReadWindowSize(); }

void QWRenderer::ReadWindowSize() {
    if (GLFWwindow* window = glfwGetCurrentContext())
        glfwGetWindowSize(window, &mWidth, &mHeight);
}

void QWRenderer::Shutdown() {}

void QWRenderer::InitGLSettings() {
    glEnable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
}

glm::mat4 QWRenderer::GetProjection(bool flip) const {
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    glm::mat4 projection(0.0f);
    projection[0][0] = 2.0f / w;
    projection[1][1] = (flip ? 2.0f : -2.0f) / h;
    projection[2][2] = -1.0f;
    projection[3][3] = 1.0f;
    return projection;
}

// The scene, debug, bloom and lighting passes draw nothing yet.
void QWRenderer::RenderScene(Camera*, bool, const RenderData&, bool, bool, float) {}

void QWRenderer::RenderSceneWithLights(Camera*, bool, const RenderData&, bool, bool, float) {}

void QWRenderer::RenderDebug(Camera*, glm::mat4, ColliderType, glm::vec4) {}

void QWRenderer::RenderOutline(Camera*, const SpriteSource*, const Mesh*, const glm::mat4&, const int&,
                               const glm::vec4&, const DrawOrder&, const std::pair<glm::vec4, float>&, bool,
                               const bool&) {}

void QWRenderer::RenderLighting(Camera*, glm::vec2, float, unsigned, float, glm::vec4) {}

void QWRenderer::RenderBrightFilter(unsigned, float) {}

void QWRenderer::RenderBlur(unsigned, bool) {}

void QWRenderer::RenderPolymapLighting(unsigned, unsigned, unsigned) {}

void QWRenderer::RenderPointLighting(unsigned) {}

void QWRenderer::RenderCombined(const RenderSettings& settings, unsigned texture0, unsigned texture1, float bloom,
                                bool flip) {
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    auto* shaders = QWEngine::Instance().Get<QWShaderManager>();
    auto* meshes = QWEngine::Instance().Get<QWMeshManager>();
    Shader* shader = shaders != nullptr ? shaders->Get("combineFilter") : nullptr;
    if (shader == nullptr || meshes == nullptr)
        return;
    shader->use();
    shader->setInt("texture0", 0);
    shader->setInt("texture1", 1);
    shader->setFloat("bloomValue", bloom);
    shader->setFloat("chromaAberrationValue", settings.chromaticAberration);
    shader->setFloat("desaturationValue", settings.desaturation);
    shader->setFloat("vignetteIntensity", settings.vignette);
    shader->setVec4("vignetteColor", glm::vec4(settings.vignetteColor, 1.0f));
    shader->setFloat("alpha", settings.alpha);
    const float w = static_cast<float>(mWidth);
    const float h = static_cast<float>(mHeight);
    glm::mat4 model(1.0f);
    model[0][0] = w;
    model[1][1] = flip ? -h : h;
    // The polymap lighting check joins with the navigation module.
    shader->setFullTransform(model, glm::mat4(1.0f), GetProjection(true));
    meshes->GetMesh(1, 1)->renderTextureID(texture0, texture1);
    shader->remove();
}

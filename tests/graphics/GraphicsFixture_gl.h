#pragma once
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <vector>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "support/GLTestContext.h"

namespace qwtest {

inline glm::ivec2 WindowSize() {
    glm::ivec2 size;
    glfwGetWindowSize(glfwGetCurrentContext(), &size.x, &size.y);
    return size;
}

// The window's pixels as floats, rows from the bottom.
inline std::vector<glm::vec4> ReadScreen() {
    const glm::ivec2 size = WindowSize();
    std::vector<glm::vec4> pixels(static_cast<size_t>(size.x * size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

// The graphics module with the renderer, shaders, meshes and cameras it draws through, registered
// with the engine, drawing into a viewport of the whole window as the system module sets it up.
class GraphicsGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        const glm::ivec2 size = WindowSize();
        glViewport(0, 0, size.x, size.y);
        QWEngine::ClearRegistryForTests();
        IEngine& engine = QWEngine::Instance();
        engine.Add(&gfx, QWGfx::Name());
        engine.Add(&shaders, QWShaderManager::Name());
        engine.Add(&meshes, QWMeshManager::Name());
        engine.Add(&renderer, QWRenderer::Name());
        engine.Add(&cameras, QWCameraController::Name());
        gfx.Init();
        shaders.Init();
        meshes.Init();
        renderer.Init();
        cameras.InitCameras();
        renderer.Update();
        cameras.Update();
    }
    void TearDown() override {
        gfx.Shutdown();
        cameras.Shutdown();
        meshes.Shutdown();
        shaders.Shutdown();
        QWEngine::ClearRegistryForTests();
        Time::ResetForTests();
    }

    QWGfx gfx;
    QWShaderManager shaders;
    QWMeshManager meshes;
    QWRenderer renderer;
    QWCameraController cameras;
};

} // namespace qwtest

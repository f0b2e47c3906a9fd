#pragma once
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glm/glm.hpp>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Time.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"
#include "support/EngineHarness.h"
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
    }

    EngineHarness engine{Modules<QWGfx, QWShaderManager, QWMeshManager, QWRenderer, QWCameraController>()};
    QWGfx& gfx = engine.Get<QWGfx>();
    QWShaderManager& shaders = engine.Get<QWShaderManager>();
    QWMeshManager& meshes = engine.Get<QWMeshManager>();
    QWRenderer& renderer = engine.Get<QWRenderer>();
    QWCameraController& cameras = engine.Get<QWCameraController>();
};

// The same with the sprite-source module, for drawing the shipped sheets.
class SheetsGL : public GraphicsGL {
protected:
    void TearDown() override {
        sources.Shutdown();
        GraphicsGL::TearDown();
    }

    // The shipped texture `name` cut into `cols` x `rows` frames, uploaded.
    SpriteSource* Sheet(const std::string& name, int cols, int rows) {
        SpriteSource* sheet = sources.GetSpriteSource(name, cols, rows);
        Texture* texture = sheet->GetTexture();
        for (int i = 0; i < 4000 && texture->GetWidth() == 0; ++i) {
            sources.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GT(texture->GetWidth(), 0) << name;
        return sheet;
    }

    QWSpriteSourceManager& sources = engine.Add<QWSpriteSourceManager>();
};

} // namespace qwtest

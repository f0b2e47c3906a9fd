#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "graphics/DebugDraw.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"
#include "support/GLTestContext.h"

namespace {

glm::ivec2 WindowSize() {
    glm::ivec2 size;
    glfwGetWindowSize(glfwGetCurrentContext(), &size.x, &size.y);
    return size;
}

// The graphics module with the renderer, shaders, meshes and cameras it draws through.
class GfxFrameGL : public qwtest::GLTest {
protected:
    void SetUp() override {
        qwtest::GLTest::SetUp();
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
        QWEngine::ClearRegistryForTests();
        Time::ResetForTests();
    }

    // Runs one frame in which the scene buffer is filled with `colour`.
    void Frame(glm::vec4 colour) {
        gfx.BeginRender();
        gfx.FrameBufferBeginRender("sceneBuffer");
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        gfx.FrameBufferEndRender("sceneBuffer");
        gfx.EndRender();
    }

    glm::vec4 ScreenCentre() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        const glm::ivec2 size = WindowSize();
        float pixel[4] = {-1, -1, -1, -1};
        glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGBA, GL_FLOAT, pixel);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    QWGfx gfx;
    QWShaderManager shaders;
    QWMeshManager meshes;
    QWRenderer renderer;
    QWCameraController cameras;
};

} // namespace

TEST_F(GfxFrameGL, InitMakesTheFiveFrameBuffersAtWindowSize) {
    const glm::vec2 size(WindowSize());
    for (const std::string& name : QWGfx::FrameBufferNames()) {
        SCOPED_TRACE(name);
        const FrameBuffer* buffer = gfx.GetFrameBuffer(name);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetDimensions(), size);
        EXPECT_EQ(glCheckNamedFramebufferStatus(buffer->GetID(), GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    EXPECT_EQ(gfx.GetFrameBuffer("nope"), nullptr);
    EXPECT_THROW(gfx.FrameBufferBeginRender("nope"), std::out_of_range);
}

TEST_F(GfxFrameGL, FrameCombinesTheSceneToTheScreenAndAlphaZeroIsBlack) {
    testing::internal::CaptureStdout();
    gfx.AddRenderCall(RenderData{});
    Frame(glm::vec4(1, 1, 1, 1));
    const glm::vec4 lit = ScreenCentre();
    EXPECT_GT(lit.r, 0.9f);
    EXPECT_GT(lit.g, 0.9f);

    gfx.GetRenderSettings().alpha = 0.0f;
    Frame(glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(glm::vec3(ScreenCentre()), glm::vec3(0, 0, 0));

    // Desaturation 0 turns a red scene grey.
    gfx.GetRenderSettings().alpha = 1.0f;
    gfx.SetDesaturationValue(0.0f);
    Frame(glm::vec4(1, 0, 0, 1));
    const glm::vec4 grey = ScreenCentre();
    EXPECT_NEAR(grey.r, 0.299f, 0.01f);
    EXPECT_NEAR(grey.g, 0.299f, 0.01f);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("OpenGL Error"), std::string::npos);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxFrameGL, BeginRenderClearsTheSceneAndLightingBuffers) {
    for (const char* name : {"sceneBuffer", "lightingBuffer"}) {
        gfx.FrameBufferBeginRender(name);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gfx.BeginRender();
    for (const char* name : {"sceneBuffer", "lightingBuffer"}) {
        SCOPED_TRACE(name);
        float pixel[4] = {-1, -1, -1, -1};
        glGetTextureSubImage(gfx.GetFrameBuffer(name)->GetTextureID(0), 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_FLOAT,
                             sizeof(pixel), pixel);
        EXPECT_EQ(glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]), glm::vec4(0));
    }
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(GfxFrameGL, FrameBuffersFollowTheWindowSize) {
    GLFWwindow* window = glfwGetCurrentContext();
    const glm::ivec2 original = WindowSize();
    const unsigned texture = gfx.GetFrameBuffer("sceneBuffer")->GetTextureID(0);

    gfx.Update(); // same size: nothing changes
    EXPECT_EQ(gfx.GetFrameBuffer("sceneBuffer")->GetDimensions(), glm::vec2(original));

    glfwSetWindowSize(window, 96, 48);
    for (int i = 0; i < 50 && WindowSize() != glm::ivec2(96, 48); ++i)
        glfwWaitEventsTimeout(0.02);
    ASSERT_EQ(WindowSize(), glm::ivec2(96, 48));
    gfx.Update();
    for (const std::string& name : QWGfx::FrameBufferNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gfx.GetFrameBuffer(name)->GetDimensions(), glm::vec2(96, 48));
    }
    EXPECT_EQ(gfx.GetFrameBuffer("sceneBuffer")->GetTextureID(0), texture);
    GLint width = 0;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 96);

    glfwSetWindowSize(window, original.x, original.y);
    for (int i = 0; i < 50 && WindowSize() != original; ++i)
        glfwWaitEventsTimeout(0.02);
}

TEST_F(GfxFrameGL, DebugLinesAndPointsDrawWithoutErrorsAndUnbind) {
    renderer.mWidth = 1920;
    renderer.mHeight = 1080;
    Shader* shader = shaders.Get("default");
    ASSERT_NE(shader, nullptr);
    shader->use();
    DrawDebugPoint({0.1f, 0.1f}, 2);
    DrawDebugLine({0, 0}, {480, 270}, 1);
    cameras.Shutdown(); // no main camera: a degenerate line
    DrawDebugLine({0, 0}, {480, 270}, 1);
    Camera().ShowBounds();
    DebugBezier curve;
    curve.SetPoints({0, 0}, {0, 100}, {100, 100}, {100, 0});
    curve.Draw();
    shader->remove();
    GLint buffer = -1, array = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
    EXPECT_EQ(buffer, 0);
    EXPECT_EQ(array, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What a steady frame asks of OpenGL besides drawing: no uniform looked up by name, no frame buffer
// made again.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "graphics/GraphicsFixture_gl.h"
#include "graphics/Shader.h"
#include "support/GLCallCounter.h"

namespace {

using qwtest::WindowSize;

class FrameCostGL : public qwtest::GraphicsGL {
protected:
    RenderData Quad(glm::vec4 colour) {
        RenderData data;
        data.mesh = meshes.GetMesh(1, 1);
        data.model = glm::scale(glm::mat4(1.0f), glm::vec3(200.0f, 200.0f, 1.0f));
        data.tint = colour;
        return data;
    }

    // A frame through every pass the renderer has.
    void FrameOfEveryPass() {
        gfx.BeginRender();
        gfx.AddRenderCall(Quad({1, 0, 0, 1}));
        RenderData lit = Quad({0, 1, 0, 1});
        lit.lit = true;
        gfx.AddRenderCall(lit);
        RenderData pane = Quad({0, 0, 1, 0.5f});
        pane.transparent = true;
        gfx.AddRenderCall(pane);
        RenderData ui = Quad({1, 1, 1, 1});
        ui.isUI = true;
        gfx.AddRenderCall(ui);
        glm::vec4 end(100, 100, 0, 1);
        gfx.AddLineRenderCall(glm::vec4(0, 0, 0, 1), end, glm::vec4(1), 2.0f, false);
        gfx.AddDebugRenderCall(glm::mat4(50.0f), ColliderType::Circle, glm::vec4(1));
        gfx.EndRender();
        gfx.ApplyPostFx();
        gfx.RenderLight(glm::vec2(0.0f), 100.0f, 0.5f, glm::vec4(1));
        gfx.RenderOutline(nullptr, nullptr, glm::mat4(100.0f), 0, glm::vec4(1), DrawOrderDefault, {glm::vec4(1), 1.0f},
                          false, false);
        const unsigned scene = gfx.GetFrameBuffer("sceneBuffer")->GetTextureID(0);
        renderer.RenderAA(scene);
        renderer.RenderStencil(scene);
        renderer.RenderPointLighting(scene);
        renderer.RenderPolymapLighting(scene, 0, 0, PolymapLightData{});
        renderer.RenderCombined(RenderSettings{}, scene, 0, 0.15f, false);
    }
};

} // namespace

TEST_F(FrameCostGL, ASteadyFrameLooksUpNoUniformByName) {
    FrameOfEveryPass(); // the first frame may find what it needs
    qwtest::GLCallCounter counter;
    FrameOfEveryPass();
    EXPECT_EQ(counter.UniformLookups(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The count is live: a lookup of our own shows in it.
    glGetUniformLocation(shaders.Get("default")->GetID(), "model");
    EXPECT_EQ(counter.UniformLookups(), 1);
}

// Each frame buffer is made once, when a frame first needs it, at the window's size then: a frame whose
// scene goes straight into the window needs none (and the first frame waits for none).
TEST_F(FrameCostGL, FrameBuffersAreMadeOnceWhenFirstNeededAtTheSizeOfTheFirstFrame) {
    GLFWwindow* window = glfwGetCurrentContext();
    const glm::ivec2 original = WindowSize();
    auto resize = [&](glm::ivec2 size) {
        glfwSetWindowSize(window, size.x, size.y);
        for (int i = 0; i < 50 && WindowSize() != size; ++i)
            glfwWaitEventsTimeout(0.02);
        ASSERT_EQ(WindowSize(), size);
    };

    qwtest::GLCallCounter counter;
    QWGfx fresh;
    fresh.Init(); // at the launch size
    EXPECT_EQ(counter.FramebuffersMade(), 0);
    resize(glm::ivec2(96, 48)); // maximised or full screen before the first frame
    fresh.Update();
    renderer.Update();
    for (int frame = 0; frame < 3; ++frame) {
        fresh.BeginRender();
        fresh.EndRender();
        fresh.Update();
        renderer.Update();
    }
    EXPECT_EQ(counter.FramebuffersMade(), 0);
    // A frame drawing into the scene buffer makes that one alone.
    fresh.BeginRender();
    fresh.FrameBufferBeginRender("sceneBuffer");
    fresh.FrameBufferEndRender("sceneBuffer");
    fresh.EndRender();
    EXPECT_EQ(counter.FramebuffersMade(), 1);
    for (int pass = 0; pass < 2; ++pass)
        for (const std::string& name : QWGfx::FrameBufferNames()) {
            SCOPED_TRACE(name);
            const FrameBuffer* buffer = fresh.GetFrameBuffer(name);
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->GetDimensions(), glm::vec2(96, 48));
        }
    EXPECT_EQ(counter.FramebuffersMade(), 5);
    EXPECT_EQ(counter.TextureImages(), 5);
    fresh.Shutdown();
    resize(original);
}

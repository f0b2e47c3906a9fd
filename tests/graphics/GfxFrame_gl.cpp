#include <gtest/gtest.h>

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <vector>

#include "core/Input.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/ScriptedInputBackend.h"
#include "core/Time.h"
#include "graphics/DebugDraw.h"
#include "ecs/ECS.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWGfx.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWRenderer.h"
#include "graphics/QWShaderManager.h"
#include "graphics/Shader.h"
#include "graphics/GraphicsFixture_gl.h"
#include "support/LogCapture.h"

namespace {

using qwtest::WindowSize;

class GfxFrameGL : public qwtest::GraphicsGL {
protected:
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
};

} // namespace

TEST_F(GfxFrameGL, EachFrameBufferIsMadeAtWindowSizeWhenFirstAsked) {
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
    qwtest::LogCapture logCapture;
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
    EXPECT_EQ(logCapture.Take().find("OpenGL Error"), std::string::npos);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A frame that nothing reads back draws its scene into the window and shades it there with the
// vignette and the ambience's light: the picture is the one the combine pass makes from the scene buffer
// (a frame that drew into the scene buffer first takes that way).
TEST_F(GfxFrameGL, TheSceneShadedInTheWindowLooksAsTheCombinedScene) {
    gfx.SetVignetteValue(15.0f);
    auto frame = [&](bool throughSceneBuffer) {
        RenderData data;
        data.mesh = meshes.GetMesh(1, 1);
        data.model = glm::scale(glm::mat4(1.0f), glm::vec3(100000.0f, 100000.0f, 1.0f));
        data.tint = glm::vec4(0.9f, 0.6f, 0.3f, 1.0f);
        gfx.BeginRender();
        gfx.AddRenderCall(data);
        if (throughSceneBuffer) {
            gfx.FrameBufferBeginRender("sceneBuffer");
            gfx.FrameBufferEndRender("sceneBuffer");
        }
        gfx.EndRender();
        return qwtest::ReadScreen();
    };
    const std::vector<glm::vec4> shaded = frame(false);
    const std::vector<glm::vec4> combined = frame(true);
    ASSERT_EQ(shaded.size(), combined.size());
    float worst = 0.0f;
    for (size_t i = 0; i < shaded.size(); ++i) {
        const glm::vec3 off = glm::abs(glm::vec3(shaded[i]) - glm::vec3(combined[i]));
        worst = std::max({worst, off.r, off.g, off.b});
    }
    EXPECT_LE(worst, 2.0f / 255.0f);
    // The vignette darkens the corners and keeps the middle.
    EXPECT_NEAR(ScreenCentre().r, 0.9f, 0.02f);
    EXPECT_LT(shaded.front().r, 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// An opaque frame replaces the whole window; a partly transparent one is laid over black, not over
// the frame before it.
TEST_F(GfxFrameGL, APartlyTransparentFrameFadesOverBlackNotOverTheFrameBefore) {
    Frame(glm::vec4(1, 1, 1, 1));
    EXPECT_GT(ScreenCentre().r, 0.99f);
    gfx.GetRenderSettings().alpha = 0.5f;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame(glm::vec4(1, 1, 1, 1));
        EXPECT_NEAR(ScreenCentre().r, 0.5f, 0.01f);
    }
    gfx.GetRenderSettings().alpha = 1.0f;
    Frame(glm::vec4(0.25f, 0.25f, 0.25f, 1));
    EXPECT_NEAR(ScreenCentre().r, 0.25f, 0.01f);
}

// The scene buffer is cleared when a frame begins; the lighting buffer only when a light first draws
// into it in the frame (otherwise the lighting pass overwrites all of it, or nothing reads it).
TEST_F(GfxFrameGL, BeginRenderClearsTheSceneBufferAndTheFirstLightTheLightingBuffer) {
    auto corner = [&](const char* name) {
        float pixel[4] = {-1, -1, -1, -1};
        glGetTextureSubImage(gfx.GetFrameBuffer(name)->GetTextureID(0), 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_FLOAT,
                             sizeof(pixel), pixel);
        return glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]);
    };
    for (const char* name : {"sceneBuffer", "lightingBuffer"}) {
        gfx.FrameBufferBeginRender(name);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    gfx.BeginRender();
    EXPECT_EQ(corner("sceneBuffer"), glm::vec4(0));
    EXPECT_EQ(corner("lightingBuffer"), glm::vec4(1));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);

    // A small light far from the corner: the rest of the buffer is clear.
    gfx.RenderLight(glm::vec2(0.0f), 4.0f, 0.5f, glm::vec4(1));
    EXPECT_EQ(corner("lightingBuffer"), glm::vec4(0));
    // A second light in the same frame adds to the first.
    gfx.FrameBufferBeginRender("lightingBuffer");
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gfx.RenderLight(glm::vec2(0.0f), 4.0f, 0.5f, glm::vec4(1));
    EXPECT_EQ(corner("lightingBuffer"), glm::vec4(1));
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

namespace {

// The frame with scripted keys and the options module.
class GfxKeysGL : public GfxFrameGL {
protected:
    // One frame in which `key` goes down (or, with `release`, up) during the world step.
    void FrameWithKey(int key, bool release = false) {
        if (release)
            input.backend.keys.insert(key);
        input.Frame();
        if (release)
            input.backend.keys.erase(key);
        else
            input.backend.keys.insert(key);
        gfx.Update();
        gfx.BeginRender();
        gfx.EndRender();
        input.Frame();
        input.backend.keys.clear();
        input.Frame();
    }

    qwtest::InputFixtureBase input;
    QWOptions& options = engine.Add<QWOptions>();
};

// Drawn by the layer's draw pass only while debug drawing is on.
// Stands in for a collider: drawn only while debug drawing is on.
struct FakeCollider : Component {
    using Component::Component;
    static constexpr bool kDrawsForDebugOnly = true;
    static std::string_view TypeName() { return "Collider"; }
    std::string_view Name() const override { return TypeName(); }
    void Draw() const override { ++draws; }
    static inline int draws = 0;
};

constexpr int KeyJ = 74, KeyHome = 268, KeyF1 = 290, KeyF2 = 291, KeyF4 = 293, KeyPageDown = 267;

} // namespace

TEST_F(GfxKeysGL, DebugKeysToggleTheirSwitchesOnlyWithDebugOn) {
    using Query = bool (QWGfx::*)() const;
    const std::pair<int, Query> keys[] = {{KeyHome, &QWGfx::DebugDrawEnabled},
                                          {KeyF1, &QWGfx::VelocityDebugDrawEnabled},
                                          {KeyF2, &QWGfx::SightDebugDrawEnabled},
                                          {KeyF4, &QWGfx::PathfinderDebugDrawEnabled}};
    options.debugOn = false;
    for (const auto& [key, query] : keys) {
        FrameWithKey(key);
        EXPECT_FALSE((gfx.*query)()) << key;
    }
    options.debugOn = true;
    for (const auto& [key, query] : keys) {
        FrameWithKey(key);
        EXPECT_TRUE((gfx.*query)()) << key;
        FrameWithKey(key);
        EXPECT_FALSE((gfx.*query)()) << key;
    }

    // The layer stores draw their colliders while the switch is on.
    FakeCollider::draws = 0;
    ECS ecs;
    const unsigned id = ecs.EManager().Create();
    ecs.AddComponent<FakeCollider>(id);
    ecs.EManager().Add(id, "Box", FakeCollider::TypeName());
    ecs.SetEntityState(id, true);
    ecs.Draw();
    EXPECT_EQ(FakeCollider::draws, 0);
    FrameWithKey(KeyHome);
    ecs.Draw();
    EXPECT_EQ(FakeCollider::draws, 1);
}

TEST_F(GfxKeysGL, PageDownHidesTheUIOnRelease) {
    FrameWithKey(KeyPageDown, true);
    EXPECT_FALSE(gfx.UIHidden());
    options.debugOn = true;
    FrameWithKey(KeyPageDown);
    EXPECT_FALSE(gfx.UIHidden());
    FrameWithKey(KeyPageDown, true);
    EXPECT_TRUE(gfx.UIHidden());
    // Hidden, the UI queue is still filled, and the next frame empties it.
    RenderData ui;
    ui.isUI = true;
    gfx.BeginRender();
    gfx.AddRenderCall(ui);
    gfx.EndRender();
    EXPECT_EQ(gfx.UIQueue().size(), 1u);
    gfx.BeginRender();
    EXPECT_TRUE(gfx.UIQueue().empty());
    FrameWithKey(KeyPageDown, true);
    EXPECT_FALSE(gfx.UIHidden());
}

TEST_F(GfxKeysGL, BloomKeyUsesTheOldBloomBufferFirstAndTheChainFromTheNextFrame) {
    options.debugOn = true;
    auto fill = [&](const char* name, float value) {
        gfx.FrameBufferBeginRender(name);
        glClearColor(value, value, value, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gfx.FrameBufferEndRender(name);
    };
    fill("blurVBuffer", 1.0f);
    // J turns bloom on: this frame's combine pass already adds what "blurVBuffer" holds.
    FrameWithKey(KeyJ);
    EXPECT_NEAR(ScreenCentre().r, 0.15f, 0.01f);
    // From the next frame the bloom chain runs first and rewrites the buffer from the black scene.
    gfx.BeginRender();
    gfx.EndRender();
    EXPECT_NEAR(ScreenCentre().r, 0.0f, 0.01f);
    // J again: off, and the same frame's combine pass gets no bloom texture.
    fill("blurVBuffer", 1.0f);
    FrameWithKey(KeyJ);
    EXPECT_NEAR(ScreenCentre().r, 0.0f, 0.01f);
}

// The renderer's passes drawn through the graphics module, read back from the screen and the frame
// buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "core/EventList.h"
#include "graphics/FrameBuffer.h"
#include "graphics/Mesh.h"
#include "graphics/Polymap.h"
#include "graphics/VertexBuffer.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/Shader.h"
#include "graphics/SpriteSource.h"
#include "graphics/GraphicsFixture_gl.h"
#include "world/QWNavigationMesh.h"
#include "world/Tileset.h"
#include "support/LogCapture.h"

namespace {

using qwtest::WindowSize;

// Pixels of a window-sized image, bottom row first.
struct Image {
    glm::ivec2 size{0};
    std::vector<glm::vec4> pixels;

    glm::vec4 At(int x, int y) const { return pixels[static_cast<size_t>(y * size.x + x)]; }
    glm::vec4 Centre() const { return At(size.x / 2, size.y / 2); }
};

Image ReadScreen() {
    Image image;
    image.size = WindowSize();
    image.pixels.resize(static_cast<size_t>(image.size.x * image.size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, image.size.x, image.size.y, GL_RGBA, GL_FLOAT, image.pixels.data());
    return image;
}

Image ReadTexture(unsigned texture) {
    Image image;
    image.size = WindowSize();
    image.pixels.resize(static_cast<size_t>(image.size.x * image.size.y));
    glGetTextureImage(texture, 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(image.pixels.size() * sizeof(glm::vec4)),
                      image.pixels.data());
    return image;
}

bool IsRed(glm::vec4 p) { return p.r > 0.9f && p.g < 0.1f && p.b < 0.1f; }

glm::mat4 Placed(glm::vec2 at, float size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f)), glm::vec3(size, size, 1.0f));
}

GLint UniformInt(GLuint program, const char* name) {
    GLint value = -12345;
    glGetUniformiv(program, glGetUniformLocation(program, name), &value);
    return value;
}

template <int N>
glm::vec<N, float> UniformFloats(GLuint program, const char* name) {
    float values[N] = {};
    glGetUniformfv(program, glGetUniformLocation(program, name), values);
    glm::vec<N, float> result;
    for (int i = 0; i < N; ++i)
        result[i] = values[i];
    return result;
}

// Two shader-storage buffers such as the polymap's.
struct StorageBuffers {
    StorageBuffers() { glGenBuffers(2, ids); }
    ~StorageBuffers() { glDeleteBuffers(2, ids); }
    GLuint ids[2] = {};
};

class RendererGL : public qwtest::GraphicsGL {
protected:
    // A plain quad: without a sheet the tint's alpha 1 gives its colour.
    RenderData Quad(glm::vec2 at, float size, glm::vec4 colour) {
        RenderData data;
        data.mesh = meshes.GetMesh(1, 1);
        data.model = Placed(at, size);
        data.tint = colour;
        return data;
    }

    // One scene-pass draw into the scene buffer with the main camera.
    void DrawScene(const RenderData& data) {
        gfx.FrameBufferBeginRender("sceneBuffer");
        renderer.RenderScene(cameras.GetMainCamera(), false, data, false, false, 1.0f);
        gfx.FrameBufferEndRender("sceneBuffer");
    }

    void FillScene(glm::vec4 colour) {
        gfx.FrameBufferBeginRender("sceneBuffer");
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        gfx.FrameBufferEndRender("sceneBuffer");
    }

    unsigned Texture(const char* buffer) { return gfx.GetFrameBuffer(buffer)->GetTextureID(0); }

    GLuint Program(const char* name) { return shaders.Get(name)->GetID(); }
};

TEST_F(RendererGL, InitReadsTheWindowSizeForTheFirstFrame) {
    QWRenderer fresh;
    fresh.Init();
    EXPECT_EQ(glm::ivec2(fresh.mWidth, fresh.mHeight), WindowSize());
    EXPECT_NE(fresh.GetProjection(false)[0][0], 0.0f);
}

TEST_F(RendererGL, SceneQuadAboveTheOriginLandsInTheUpperHalfAndUIDrawsOverIt) {
    ASSERT_NE(cameras.GetMainCamera(), nullptr);
    gfx.BeginRender();
    gfx.AddRenderCall(Quad({0.0f, 300.0f}, 600.0f, {1, 0, 0, 1}));
    gfx.EndRender();
    Image screen = ReadScreen();
    int red = 0;
    for (int y = 0; y < screen.size.y; ++y)
        for (int x = 0; x < screen.size.x; ++x)
            if (IsRed(screen.At(x, y))) {
                ++red;
                EXPECT_GE(y, screen.size.y / 2) << x << "," << y;
            }
    EXPECT_GT(red, 0);
    const glm::ivec2 inside(screen.size.x / 2, screen.size.y / 2 + screen.size.y / 8);
    ASSERT_TRUE(IsRed(screen.At(inside.x, inside.y)));

    // A UI quad at the same place covers the scene.
    gfx.BeginRender();
    gfx.AddRenderCall(Quad({0.0f, 300.0f}, 600.0f, {1, 0, 0, 1}));
    RenderData ui = Quad({0.0f, 300.0f}, 600.0f, {0, 1, 0, 1});
    ui.isUI = true;
    ui.uiLayer = -5; // the UI queue comes last whatever its keys
    gfx.AddRenderCall(ui);
    gfx.EndRender();
    screen = ReadScreen();
    const glm::vec4 covered = screen.At(inside.x, inside.y);
    EXPECT_GT(covered.g, 0.9f);
    EXPECT_LT(covered.r, 0.1f);

    // Alpha 0 fades scene and UI to black.
    gfx.GetRenderSettings().alpha = 0.0f;
    gfx.BeginRender();
    gfx.AddRenderCall(Quad({0.0f, 300.0f}, 600.0f, {1, 0, 0, 1}));
    gfx.AddRenderCall(ui);
    gfx.EndRender();
    screen = ReadScreen();
    for (const glm::vec4& p : screen.pixels)
        ASSERT_EQ(glm::vec3(p), glm::vec3(0.0f));
}

TEST_F(RendererGL, SceneDrawSetsTheUniformsOfItsRecord) {
    SpriteSource sheet(4, 2, nullptr);
    RenderData data = Quad({0.0f, 0.0f}, 10.0f, {0.2f, 0.4f, 0.6f, 0.8f});
    data.spriteSource = &sheet;
    data.frame = 5;
    data.drawOrder = DrawOrderFront;
    data.depthOffset = 2.5f;
    DrawScene(data);

    const GLuint program = Program("default");
    EXPECT_EQ(UniformFloats<2>(program, "texOffset"), glm::vec2(0.25f, 1.5f));
    EXPECT_EQ(UniformFloats<4>(program, "tintColor"), glm::vec4(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "inputZ").x, 0.99f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "zOffset").x, 2.5f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "alpha").x, 1.0f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "farthestZ").x, 5000.0f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "nearestZ").x, -5000.0f);
    EXPECT_EQ(UniformInt(program, "drawDepth"), 0);
    const glm::mat4 projection = renderer.GetProjection(false);
    EXPECT_FLOAT_EQ(UniformFloats<2>(program, "texOffset").x, 0.25f);
    GLfloat stored[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "projection"), stored);
    EXPECT_FLOAT_EQ(stored[5], projection[1][1]);
    EXPECT_LT(stored[5], 0.0f);

    // Frame 0, draw order 2, no sheet, a depth offset that is not a number.
    data.frame = 0;
    data.drawOrder = DrawOrderBack;
    data.depthOffset = std::numeric_limits<float>::quiet_NaN();
    DrawScene(data);
    EXPECT_EQ(UniformFloats<2>(program, "texOffset"), glm::vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "inputZ").x, -1.0f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "zOffset").x, 0.0f);
    data.spriteSource = nullptr;
    data.drawOrder = static_cast<DrawOrder>(3);
    DrawScene(data);
    EXPECT_EQ(UniformFloats<2>(program, "texOffset"), glm::vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "inputZ").x, 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererGL, UnknownShaderIsReportedOnceAndTheDrawFallsBackToTheMeshShader) {
    RenderData data = Quad({0.0f, 0.0f}, 3000.0f, {1, 0, 0, 1});
    data.shader = "nope";
    qwtest::LogCapture logCapture;
    for (int frame = 0; frame < 3; ++frame) {
        gfx.BeginRender();
        gfx.AddRenderCall(data);
        gfx.EndRender();
    }
    EXPECT_EQ(logCapture.Take(), "Unable to find shader!\n\n");
    EXPECT_TRUE(IsRed(ReadScreen().Centre()));

    // A named shader that exists replaces the mesh's.
    data.shader = "outline";
    DrawScene(data);
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("outline"), "inputZ").x, 0.0f);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(RendererGL, BloomMakesBrightPixelsBleed) {
    FillScene(glm::vec4(0.0f));
    DrawScene(Quad({0.0f, 0.0f}, 16.0f, {1, 1, 1, 1}));
    const Image scene = ReadTexture(Texture("sceneBuffer"));
    const glm::ivec2 centre = scene.size / 2;
    ASSERT_GT(scene.Centre().r, 0.9f);
    // The first pixel to the right of the bright square.
    int edge = centre.x;
    while (edge < scene.size.x - 1 && scene.At(edge, centre.y).r > 0.5f)
        ++edge;
    ASSERT_LT(edge, scene.size.x - 2);
    ASSERT_EQ(scene.At(edge + 1, centre.y).r, 0.0f);

    RenderSettings settings;
    renderer.RenderCombined(settings, Texture("sceneBuffer"), 0, 0.15f, false);
    EXPECT_EQ(ReadScreen().At(edge + 1, centre.y).r, 0.0f);

    gfx.ApplyPostFx();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.RenderCombined(settings, Texture("sceneBuffer"), Texture("blurVBuffer"), 0.15f, false);
    const Image bloomed = ReadScreen();
    EXPECT_GT(bloomed.At(edge + 1, centre.y).r, 0.0f);
    EXPECT_GT(bloomed.Centre().r, 0.9f);
    // Dark pixels far from the square stay dark.
    EXPECT_EQ(bloomed.At(0, 0).r, 0.0f);

    const GLuint blur = Program("blurHorizontal");
    EXPECT_FLOAT_EQ(UniformFloats<1>(blur, "targetWidth").x, static_cast<float>(renderer.mWidth));
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("blurVertical"), "targetHeight").x, static_cast<float>(renderer.mHeight));
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("brightFilter"), "cutoff").x, 0.5f);
}

TEST_F(RendererGL, CombinePassSetsThePostEffects) {
    RenderSettings settings;
    settings.chromaticAberration = 0.5f;
    settings.desaturation = 0.25f;
    settings.vignette = 0.75f;
    settings.vignetteColor = {0.1f, 0.2f, 0.3f};
    settings.alpha = 0.6f;
    renderer.RenderCombined(settings, Texture("sceneBuffer"), 0, 0.15f, true);
    const GLuint program = Program("combineFilter");
    EXPECT_EQ(UniformInt(program, "texture0"), 0);
    EXPECT_EQ(UniformInt(program, "texture1"), 1);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "bloomValue").x, 0.15f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "chromaAberrationValue").x, 0.5f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "desaturationValue").x, 0.25f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "vignetteIntensity").x, 0.75f);
    EXPECT_EQ(UniformFloats<4>(program, "vignetteColor"), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "alpha").x, 0.6f);
    GLfloat model[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "model"), model);
    EXPECT_FLOAT_EQ(model[5], -static_cast<float>(renderer.mHeight));
}

// Without bloom and chromatic aberration the combine pass draws with the program that reads the scene
// only, and the picture is the one the full program gives (an aberration too small to move a sample
// takes the full program).
TEST_F(RendererGL, CombinePassWithoutBloomOrAberrationDrawsTheSamePictureWithTheSceneOnlyProgram) {
    struct Case {
        const char* label;
        float desaturation;
        float vignette;
        float sceneLight;
        float alpha;
    };
    const Case cases[] = {{"plain", 1.0f, 0.0f, 1.0f, 1.0f},
                          {"vignette", 1.0f, 15.0f, 1.0f, 1.0f},
                          {"grey, dimmed", 0.3f, 15.0f, 0.4f, 1.0f},
                          {"half transparent", 1.0f, 15.0f, 1.0f, 0.5f}};
    // A scene of four colours, one a quarter of the window.
    FillScene({0.9f, 0.6f, 0.2f, 1.0f});
    DrawScene(Quad({-150.0f, 80.0f}, 200.0f, {0.1f, 0.8f, 0.4f, 1.0f}));
    DrawScene(Quad({150.0f, -80.0f}, 200.0f, {0.3f, 0.2f, 0.9f, 1.0f}));
    const GLuint full = Program("combineFilter");
    const GLuint sceneOnly = Program("combineScene");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RenderSettings settings;
        settings.desaturation = c.desaturation;
        settings.vignette = c.vignette;
        settings.vignetteColor = {0.2f, 0.1f, 0.05f};
        settings.alpha = c.alpha;
        // The program that drew is the one whose vignette intensity is no longer -1.
        auto draw = [&](float aberration) {
            settings.chromaticAberration = aberration;
            for (GLuint program : {full, sceneOnly})
                glProgramUniform1f(program, glGetUniformLocation(program, "vignetteIntensity"), -1.0f);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            EXPECT_TRUE(renderer.RenderCombined(settings, Texture("sceneBuffer"), 0, 0.0f, false, c.sceneLight));
            return ReadScreen();
        };
        const Image expected = draw(1e-9f);
        EXPECT_FLOAT_EQ(UniformFloats<1>(full, "vignetteIntensity").x, c.vignette);
        EXPECT_FLOAT_EQ(UniformFloats<1>(sceneOnly, "vignetteIntensity").x, -1.0f);
        const Image shown = draw(0.0f);
        EXPECT_FLOAT_EQ(UniformFloats<1>(sceneOnly, "vignetteIntensity").x, c.vignette);
        EXPECT_FLOAT_EQ(UniformFloats<1>(full, "vignetteIntensity").x, -1.0f);
        ASSERT_EQ(shown.pixels.size(), expected.pixels.size());
        int off = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i) {
            const glm::vec3 d = glm::abs(glm::vec3(shown.pixels[i]) - glm::vec3(expected.pixels[i]));
            off += std::max({d.r, d.g, d.b}) > 1.5f / 255.0f ? 1 : 0;
        }
        EXPECT_EQ(off, 0);
        EXPECT_GT(shown.Centre().r, 0.05f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The lighting passes share binding point 0: each binds its own buffer right before drawing.
TEST_F(RendererGL, PointLightsLightTheirSurroundingsAfterThePolymapPassUsedTheSameBinding) {
    FillScene({1, 1, 1, 1});
    // The point-light buffer exists before another pass takes its binding.
    PointLightBuffer& lights = PointLightBuffer::Instance();
    lights.AddLight({0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.5f);
    ASSERT_NE(lights.Mapped(), nullptr);

    // A polymap pass with a fan nowhere near the screen centre binds its own buffer to point 0.
    StorageBuffers buffers;
    PolymapLightData polymap;
    polymap.ambience = 0.0f;
    LightFanRecord a{{-1.0f, -1.0f}, {-0.9f, -1.0f}, {1, 1, 1, 1}, 1.0f, 0};
    LightFanRecord b{{-1.0f, -1.0f}, {-1.0f, -0.9f}, {1, 1, 1, 1}, 1.0f, 1};
    polymap.screenRecords = {a, b};
    polymap.fanCount = 2;
    gfx.FrameBufferBeginRender("lightingBuffer");
    renderer.RenderPolymapLighting(Texture("sceneBuffer"), buffers.ids[0], buffers.ids[1], polymap);
    gfx.FrameBufferEndRender("lightingBuffer");
    EXPECT_EQ(UniformInt(Program("polymapLighting"), "polymapVertCount"), 2);
    EXPECT_EQ(UniformInt(Program("polymapLighting"), "lightmapVertCount"), 0);
    const Image dark = ReadTexture(Texture("lightingBuffer"));
    EXPECT_LT(dark.Centre().r, 0.01f);

    // The point light at the camera's centre, submitted before the polymap pass, as a light does.
    gfx.FrameBufferBeginRender("lightingBuffer");
    renderer.RenderPointLighting(Texture("sceneBuffer"));
    gfx.FrameBufferEndRender("lightingBuffer");
    EXPECT_EQ(UniformInt(Program("pointLighting"), "lightCount"), 1);
    EXPECT_TRUE(lights.WorldLights().empty());
    const Image lit = ReadTexture(Texture("lightingBuffer"));
    EXPECT_GT(lit.Centre().r, 0.5f);
    EXPECT_LT(lit.At(lit.size.x - 1, 0).r, 0.01f);

    // More lights than the buffer holds: the count stops at its size.
    for (size_t i = 0; i < kMaxPointLights + 25; ++i)
        lights.AddLight({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    renderer.RenderPointLighting(Texture("sceneBuffer"));
    EXPECT_EQ(UniformInt(Program("pointLighting"), "lightCount"), static_cast<GLint>(kMaxPointLights));
}

TEST_F(RendererGL, PolymapFanLightsTheInsideAndAmbienceTheRest) {
    FillScene({1, 1, 1, 1});
    StorageBuffers buffers;

    // A fan around the centre: two triangles covering the upper right quarter of the screen.
    PolymapLightData polymap;
    polymap.ambience = 0.25f;
    polymap.screenRecords = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1, 1, 1, 1}, 100.0f, 0},
                             {{0.0f, 0.0f}, {1.0f, 1.0f}, {1, 1, 1, 1}, 100.0f, 0},
                             {{0.0f, 0.0f}, {0.0f, 1.0f}, {1, 1, 1, 1}, 100.0f, 1}};
    // More fan records than were mapped (no camera when they were taken): only those mapped are read.
    polymap.fanCount = 50;
    gfx.FrameBufferBeginRender("lightingBuffer");
    renderer.RenderPolymapLighting(Texture("sceneBuffer"), buffers.ids[0], buffers.ids[1], polymap);
    gfx.FrameBufferEndRender("lightingBuffer");
    EXPECT_EQ(UniformInt(Program("polymapLighting"), "polymapVertCount"), 3);
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("polymapLighting"), "ambience").x, 0.25f);

    // The pass draws with y scale -h: lighting-buffer rows run opposite to the scene's clip y.
    const Image image = ReadTexture(Texture("lightingBuffer"));
    const glm::ivec2 size = image.size;
    const glm::vec4 inside = image.At(size.x * 3 / 4, size.y / 4);
    const glm::vec4 outside = image.At(size.x / 4, size.y / 4);
    EXPECT_GT(inside.r, 0.5f);
    EXPECT_NEAR(outside.r, 0.25f, 0.02f);

    // Without both buffers nothing is uploaded and no fan is read.
    renderer.RenderPolymapLighting(Texture("sceneBuffer"), buffers.ids[0], 0, polymap);
    EXPECT_EQ(UniformInt(Program("polymapLighting"), "polymapVertCount"), 0);
}

TEST_F(RendererGL, DebugShapesDrawOnlyCirclesAndSquares) {
    for (ColliderType type : {ColliderType::None, ColliderType::Hurt, ColliderType::Point, ColliderType::Line}) {
        gfx.FrameBufferBeginRender("sceneBuffer");
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer.RenderDebug(cameras.GetMainCamera(), Placed({0, 0}, 3000.0f), type, {1, 0, 0, 1});
        gfx.FrameBufferEndRender("sceneBuffer");
        EXPECT_EQ(ReadTexture(Texture("sceneBuffer")).Centre(), glm::vec4(0.0f)) << static_cast<int>(type);
    }
    EXPECT_EQ(UniformFloats<4>(Program("default"), "tintColor"), glm::vec4(1, 0, 0, 1));
}

TEST_F(RendererGL, LightQuadUsesMaximumBlendingAndSetsAmbienceOnlyWhenPositive) {
    gfx.RenderLight({0.0f, 0.0f}, 500.0f, 0.4f, {1, 0.5f, 0.25f, 1});
    const GLuint program = Program("lighting");
    EXPECT_EQ(UniformInt(program, "isAmbience"), 1);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "ambience").x, 0.4f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "radius").x, 500.0f);
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_MAX);

    gfx.RenderLight({0.0f, 0.0f}, 500.0f, 0.0f, {1, 1, 1, 1});
    EXPECT_EQ(UniformInt(program, "isAmbience"), 0);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "ambience").x, 0.4f);
}

} // namespace

namespace {

TEST_F(RendererGL, OutlinePassSetsItsOwnDepthAndThickness) {
    SpriteSource sheet(4, 2, nullptr);
    gfx.RenderOutline(&sheet, nullptr, Placed({0, 0}, 10.0f), 5, {1, 1, 1, 1}, DrawOrderFront,
                      {{0.5f, 0.25f, 1.0f, 1.0f}, 2.0f}, true, false);
    const GLuint program = Program("outline");
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "inputZ").x, 1.0f);
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "outlineThickness").x, 3.0f);
    EXPECT_EQ(UniformFloats<4>(program, "outlineColor"), glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(UniformInt(program, "drawOnTop"), 1);
    EXPECT_EQ(UniformFloats<2>(program, "texOffset"), glm::vec2(0.25f, 1.5f));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererGL, UIDrawsThroughTheUICameraAtTheGameCameraPosition) {
    Camera* main = cameras.GetMainCamera();
    ASSERT_NE(main, nullptr);
    main->SetTranslationXY(120.0f, -40.0f);
    Camera uiCam;
    cameras.AddCamera("uiCam", &uiCam);
    RenderData ui = Quad({0, 0}, 10.0f, {0, 1, 0, 1});
    ui.isUI = true;
    gfx.BeginRender();
    gfx.AddRenderCall(ui);
    gfx.EndRender();
    EXPECT_EQ(uiCam.GetTranslationVec3(), glm::vec3(120.0f, -40.0f, 1.0f));
    // The game runs: the UI camera zooms to 0.3.
    EXPECT_FLOAT_EQ(uiCam.GetZoomMat2()[0][0], 0.3f);
    EXPECT_FLOAT_EQ(uiCam.GetZoomMat2()[1][1], 0.3f);
    GLfloat view[16] = {};
    glGetUniformfv(Program("default"), glGetUniformLocation(Program("default"), "view"), view);
    EXPECT_FLOAT_EQ(view[0], uiCam.GetViewTransform()[0][0]);
    cameras.Shutdown();
}

TEST_F(RendererGL, UIDrawsUseTheUICameraThatHoldsTheNameNow) {
    Camera* main = cameras.GetMainCamera();
    ASSERT_NE(main, nullptr);
    main->SetZoomXY(2.0f, 2.0f);
    RenderData ui = Quad({0, 0}, 10.0f, {0, 1, 0, 1});
    ui.isUI = true;
    auto frameWithGameCameraAt = [&](float x) {
        main->SetTranslationXY(x, 0.0f);
        gfx.BeginRender();
        gfx.AddRenderCall(ui);
        gfx.EndRender();
    };
    Camera first, second;
    cameras.AddCamera("uiCam", &first);
    frameWithGameCameraAt(10.0f);
    EXPECT_FLOAT_EQ(first.GetTranslationVec3().x, 10.0f);

    // Replaced between frames: the next UI draw moves the new camera and leaves the old one alone.
    cameras.RemoveCamera(&first);
    cameras.AddCamera("uiCam", &second);
    frameWithGameCameraAt(20.0f);
    EXPECT_FLOAT_EQ(second.GetTranslationVec3().x, 20.0f);
    EXPECT_FLOAT_EQ(first.GetTranslationVec3().x, 10.0f);

    // Gone: UI draws go through the game camera.
    cameras.RemoveCamera(&second);
    frameWithGameCameraAt(30.0f);
    EXPECT_FLOAT_EQ(second.GetTranslationVec3().x, 20.0f);
    GLfloat view[16] = {};
    glGetUniformfv(Program("default"), glGetUniformLocation(Program("default"), "view"), view);
    EXPECT_FLOAT_EQ(view[0], main->GetViewTransform()[0][0]);
    EXPECT_FLOAT_EQ(view[12], main->GetViewTransform()[3][0]);
    cameras.Shutdown();
}

TEST_F(RendererGL, StencilPassDrawsOnlyWhereNothingIsMarked) {
    FillScene({0, 0, 1, 1});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glStencilMask(0xFF); // scene draws leave the write mask at 0
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Mark the left half of the window with 1.
    const glm::ivec2 size = WindowSize();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, size.x / 2, size.y);
    glClearStencil(1);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);

    renderer.RenderStencil(Texture("sceneBuffer"));
    const Image screen = ReadScreen();
    EXPECT_EQ(screen.At(size.x / 4, size.y / 2).b, 0.0f);
    EXPECT_GT(screen.At(size.x * 3 / 4, size.y / 2).b, 0.9f);
    GLint writeMask = 0, func = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    EXPECT_EQ(writeMask & 0xFF, 0xFF);
    EXPECT_EQ(func, GL_ALWAYS);
}

TEST_F(RendererGL, BlendModesAndAntiAliasingPass) {
    renderer.SetBlendMode(QWRenderer::Maximum);
    GLint equation = 0, destination = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_MAX);
    renderer.SetBlendMode(static_cast<QWRenderer::BlendMode>(7)); // changes nothing
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_MAX);
    renderer.SetBlendMode(QWRenderer::Alpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(equation, GL_FUNC_ADD);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    FillScene({1, 0, 0, 1});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.RenderAA(Texture("sceneBuffer"));
    EXPECT_TRUE(IsRed(ReadScreen().Centre()));
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("fxaa"), "rt_w").x, static_cast<float>(renderer.mWidth));
    EXPECT_FLOAT_EQ(UniformFloats<1>(Program("fxaa"), "rt_h").x, static_cast<float>(renderer.mHeight));
}

} // namespace

namespace {

// Tiles: an instanced mesh through the lit scene pass, clipped by the draw distance.
TEST_F(RendererGL, LitPassDrawsInstancedTilesWithinTheDrawDistance) {
    const auto tile = [](glm::vec2 at) {
        VBO::Instance instance{Placed(at, 8.0f), {0.0f, 1.0f}};
        return instance;
    };
    Mesh tiles("tiles", 1, 1, {tile({-16.0f, 0.0f}), tile({16.0f, 0.0f})});
    RenderData data;
    data.mesh = &tiles;
    data.tint = {1, 0, 0, 1};
    data.lit = true;
    data.lightLocation = glm::translate(glm::mat4(1.0f), glm::vec3(-16.0f, 0.0f, 0.0f));

    auto draw = [&](float drawDistance) {
        data.drawDistance = drawDistance;
        FillScene({0, 0, 0, 0});
        gfx.FrameBufferBeginRender("sceneBuffer");
        renderer.RenderSceneWithLights(cameras.GetMainCamera(), false, data, false, false, 1.0f);
        gfx.FrameBufferEndRender("sceneBuffer");
        return ReadTexture(Texture("sceneBuffer"));
    };
    // Scene-buffer rows run opposite to world y, columns along world x; one world unit is one pixel.
    const glm::ivec2 c = WindowSize() / 2;
    Image image = draw(0.0f);
    EXPECT_TRUE(IsRed(image.At(c.x - 16, c.y)));
    EXPECT_TRUE(IsRed(image.At(c.x + 16, c.y)));
    EXPECT_FALSE(IsRed(image.At(c.x, c.y)));

    image = draw(10.0f);
    EXPECT_TRUE(IsRed(image.At(c.x - 16, c.y)));
    EXPECT_FALSE(IsRed(image.At(c.x + 16, c.y)));

    const GLuint program = Program("instance");
    EXPECT_FLOAT_EQ(UniformFloats<1>(program, "DrawDistance").x, 10.0f);
    EXPECT_EQ(UniformInt(program, "lightCount"), 0);
    GLfloat location[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "lightLocation"), location);
    EXPECT_FLOAT_EQ(location[12], -16.0f);

    // A plain quad through the tile program draws as it is.
    data.mesh = meshes.GetMesh(1, 1);
    data.model = Placed({0.0f, 0.0f}, 8.0f);
    data.lightLocation = glm::mat4(0.0f);
    image = draw(0.0f);
    EXPECT_TRUE(IsRed(image.At(c.x, c.y)));
}

// A tile reached by more lights than travel with it reads the rest from the light buffer: however
// many reach it, each of its pixels takes the light the sprites take on the CPU at that point.
class RendererTileLightsGL : public RendererGL {
protected:
    void SetUp() override {
        RendererGL::SetUp();
        lights.Init();
    }

    // A grey tile of `tiles` through the lit scene pass.
    static RenderData GreyTile(Mesh& tiles) {
        RenderData data;
        data.mesh = &tiles;
        data.tint = {0.2f, 0.2f, 0.2f, 1.0f};
        data.lit = true;
        return data;
    }

    // `data` drawn into the scene buffer under `list` alone, read back.
    Image DrawLit(const RenderData& data, const std::vector<QWTileLightManager::LightingInfo>& list) {
        lights.Shutdown();
        for (const QWTileLightManager::LightingInfo& light : list)
            lights.AddEntry(light);
        lights.GenerateTextureBuffer();
        FillScene({0, 0, 0, 0});
        gfx.FrameBufferBeginRender("sceneBuffer");
        renderer.RenderSceneWithLights(cameras.GetMainCamera(), false, data, false, false, 1.0f);
        gfx.FrameBufferEndRender("sceneBuffer");
        return ReadTexture(Texture("sceneBuffer"));
    }

    QWTileLightManager& lights = engine.Add<QWTileLightManager>();
};

TEST_F(RendererTileLightsGL, TilesUnderManyLightsTakeTheSameLightAsSprites) {
    // Lights around the tile, all reaching all of it: uncoloured ones, and one coloured one whose
    // weight takes no other coloured light before it, so that the sum is the same in any order.
    const QWTileLightManager::LightingInfo kLights[] = {
        {{-20.0f, 4.0f}, 0, 70.0f, 0.30f, 0.0f, 0, 0, 1.0f},      {{18.0f, -6.0f}, 0, 80.0f, 0.20f, 0.0f, 0, 0, 1.0f},
        {{0.0f, 25.0f}, 0, 60.0f, 0.10f, 0.0f, 0, 0, 1.0f},       {{10.0f, 10.0f}, 0, 55.0f, 0.15f, 0.0f, 0, 0, 1.0f},
        {{-8.0f, -22.0f}, 0, 65.0f, 0.25f, 0.0f, 0, 0, 1.0f},     {{25.0f, 20.0f}, 0, 75.0f, 0.05f, 0.0f, 0, 0, 1.0f},
        {{-25.0f, -25.0f}, 3, 90.0f, 0.12f, 60.0f, 0, 0.4f, 1.3f}};
    Mesh tiles("tiles", 1, 1, {VBO::Instance{Placed({0.0f, 0.0f}, 40.0f), {0.0f, 1.0f}}});
    const RenderData data = GreyTile(tiles);
    const glm::ivec2 c = WindowSize() / 2;
    for (int count : {1, 4, 5, 7}) {
        SCOPED_TRACE(count);
        const Image image = DrawLit(data, std::vector(kLights, kLights + count));
        // Scene-buffer rows run opposite to world y, columns along world x; one world unit is one pixel.
        for (const glm::ivec2 at : {glm::ivec2(0, 0), glm::ivec2(-15, 12), glm::ivec2(14, -16), glm::ivec2(9, 3)}) {
            const glm::vec4 light = lights.CalculateAccumulatedLight(vector2D(at.x + 0.5f, at.y - 0.5f));
            const glm::vec3 expected = glm::min(0.2f * (glm::vec3(light) + light.a), glm::vec3(1.0f));
            const glm::vec4 shown = image.At(c.x + at.x, c.y - at.y);
            EXPECT_GT(expected.r, 0.02f);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(shown[k], expected[k], 2.5f / 255.0f) << "at " << at.x << ", " << at.y << " channel " << k;
        }
    }
}

// A tile sums the lights that cover all of it once and takes per fragment only those whose edge
// crosses it, and tests the draw distance only across its edge: each pixel of a 64-unit tile takes the
// light the sprites take on the CPU at its centre, and shows beyond the draw distance nothing.
TEST_F(RendererTileLightsGL, TilesAcrossALightsEdgeOrTheDrawDistanceTakeTheLightOfEachPoint) {
    using Info = QWTileLightManager::LightingInfo;
    // Coloured lights of one tone, so that their sum does not depend on the order of the light buffer.
    const Info kCover = {{-20.0f, 10.0f}, 0, 200.0f, 0.40f, 0.0f, 0, 0, 1.0f};
    const Info kColourCover = {{30.0f, -5.0f}, 2, 150.0f, 0.10f, 120.0f, 0, 0.8f, 1.2f};
    const Info kColourCoverToo = {{-10.0f, 40.0f}, 2, 90.0f, 0.05f, 140.0f, 0, 0.8f, 1.2f};
    const Info kColourEdge = {{-50.0f, -40.0f}, 2, 120.0f, 0.20f, 60.0f, 0, 0.8f, 1.2f};
    const Info kJustMisses = {{100.0f, 0.0f}, 0, 67.0f, 0.50f, 0.0f, 0, 0, 1.0f};
    const Info kViewEdge = {{40.0f, 0.0f}, 0, 50.0f, 0.50f, 0.0f, 0, 0, 1.0f};
    // Edges that only just cross the tile: its corners (about 45 units from the centre), its rim.
    const Info kCornersOut = {{0.0f, 0.0f}, 0, 42.0f, 0.50f, 0.0f, 0, 0, 1.0f};
    const Info kColourCornersOut = {{4.0f, -3.0f}, 2, 30.0f, 0.10f, 44.0f, 0, 0.8f, 1.2f};
    const Info kJustReaches = {{100.0f, 0.0f}, 0, 75.0f, 0.50f, 0.0f, 0, 0, 1.0f};
    auto corner = [](glm::vec2 at, float reach) { return Info{at, 0, reach, 0.3f, 0.0f, 0, 0, 1.0f}; };
    struct Case {
        const char* what;
        std::vector<Info> lights;
        float drawDistance;
        glm::vec2 player;
    };
    const Case kCases[] = {
        {"lights covering the whole tile", {kCover, kColourCover, kJustMisses}, 0.0f, {}},
        {"a view light's edge across it", {kCover, kViewEdge}, 0.0f, {}},
        {"a coloured light's edge across it", {kColourCover, kColourEdge, kCover}, 0.0f, {}},
        {"edges across its corners or its rim only", {kCornersOut, kColourCornersOut, kJustReaches}, 0.0f, {}},
        {"two coloured lights over all of it", {kColourCoverToo, kCover, kColourCover}, 0.0f, {}},
        {"more edges than travel with it",
         {corner({-32, -32}, 40), corner({32, 32}, 40), corner({-32, 32}, 40), corner({32, -32}, 40), kViewEdge,
          kColourEdge, kCover},
         0.0f,
         {}},
        {"the draw distance's edge across it", {kCover, kColourCover}, 40.0f, {-30.0f, 0.0f}},
        {"wholly within the draw distance", {kCover, kViewEdge}, 100.0f, {10.0f, 0.0f}},
        {"wholly beyond the draw distance", {kCover}, 100.0f, {200.0f, 0.0f}},
    };
    Mesh tiles("tiles", 1, 1, {VBO::Instance{Placed({0.0f, 0.0f}, 64.0f), {0.0f, 1.0f}}});
    RenderData data = GreyTile(tiles);
    const glm::ivec2 c = WindowSize() / 2;
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.what);
        data.drawDistance = test.drawDistance;
        data.lightLocation = glm::translate(glm::mat4(1.0f), glm::vec3(test.player, 0.0f));
        const Image image = DrawLit(data, test.lights);
        int drawn = 0, hidden = 0, wrong = 0;
        std::string first;
        // Scene-buffer rows run opposite to world y, columns along world x; one world unit is one pixel.
        for (int y = -31; y <= 32; ++y)
            for (int x = -32; x <= 31; ++x) {
                const glm::vec2 point(x + 0.5f, y - 0.5f);
                const glm::vec4 shown = image.At(c.x + x, c.y - y);
                const float away = glm::distance(point, test.player);
                if (test.drawDistance > 0.0f && std::abs(away - test.drawDistance) < 1.0f)
                    continue;
                glm::vec4 expected(0.0f);
                if (test.drawDistance <= 0.0f || away < test.drawDistance) {
                    const glm::vec4 light = lights.CalculateAccumulatedLight(vector2D(point.x, point.y));
                    expected = glm::vec4(glm::min(0.2f * (glm::vec3(light) + light.a), glm::vec3(1.0f)), 1.0f);
                    ++drawn;
                } else {
                    ++hidden;
                }
                const glm::vec4 gap = glm::abs(shown - expected);
                if (std::max({gap.r, gap.g, gap.b, gap.a}) > 2.5f / 255.0f && ++wrong == 1)
                    first = "at " + std::to_string(x) + ", " + std::to_string(y) + ": shown " +
                            std::to_string(shown.r) + " " + std::to_string(shown.g) + " " + std::to_string(shown.b) +
                            " " + std::to_string(shown.a) + ", expected " + std::to_string(expected.r) + " " +
                            std::to_string(expected.g) + " " + std::to_string(expected.b);
            }
        EXPECT_EQ(wrong, 0) << "first " << first;
        EXPECT_GT(drawn + hidden, 3 * 64 * 64 / 4);
    }
}

TEST_F(RendererGL, PointLightsMapToTheScreenThroughTheMainCamera) {
    Camera* main = cameras.GetMainCamera();
    ASSERT_NE(main, nullptr);
    main->SetTranslationXY(100.0f, 50.0f);
    PointLightBuffer& lights = PointLightBuffer::Instance();
    lights.AddLight({100.0f, 50.0f, 1.0f}, {1.0f, 0.5f, 0.25f}, 2.0f);
    lights.AddLight({100.0f + renderer.mWidth / 2.0f, 50.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
    const std::vector<PointLightRecord> screen = lights.GetScreenLights();
    ASSERT_EQ(screen.size(), 2u);
    // At the camera's position: the screen centre.
    EXPECT_EQ(screen[0].position, glm::vec4(0.0f));
    EXPECT_EQ(screen[0].color, glm::vec3(1.0f, 0.5f, 0.25f));
    EXPECT_FLOAT_EQ(screen[0].radius, 2.0f);
    EXPECT_NEAR(screen[1].position.z, 1.0f, 1e-5f);
    EXPECT_NEAR(screen[1].position.w, 0.0f, 1e-5f);
    EXPECT_TRUE(lights.WorldLights().empty());

    // Without a main camera the submitted lights are consumed all the same.
    lights.AddLight({0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
    cameras.Shutdown();
    EXPECT_TRUE(lights.GetScreenLights().empty());
    EXPECT_TRUE(lights.WorldLights().empty());
}

TEST_F(RendererGL, TransparentQueueDrawsAfterTheOpaqueQueueWhateverTheKeys) {
    // A green pane in the transparent queue, queued first and under a lower key, and a red wall in
    // the opaque queue at the same place.
    RenderData pane = Quad({0.0f, 0.0f}, 400.0f, {0, 1, 0, 1});
    pane.transparent = true;
    pane.uiLayer = -10;
    RenderData wall = Quad({0.0f, 0.0f}, 400.0f, {1, 0, 0, 1});
    wall.uiLayer = 10;
    gfx.BeginRender();
    gfx.AddRenderCall(pane);
    gfx.AddRenderCall(wall);
    gfx.EndRender();
    // The wall first, the pane over it.
    const glm::vec4 centre = ReadScreen().Centre();
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_LT(centre.r, 0.1f);
}

TEST_F(RendererGL, PausedFrameWithAPolymapKeepsTheImageUpright) {
    QWNavigationMesh& navigation = engine.Add<QWNavigationMesh>();
    std::vector<int> tiles(8 * 8, 0);
    for (int i = 1; i < 7; ++i)
        tiles[8 + i] = tiles[6 * 8 + i] = tiles[i * 8 + 1] = tiles[i * 8 + 6] = 2;
    const Tileset tileset;
    navigation.GetPolymap() = new Polymap(tiles, 8, 8, tileset.GetOffset());

    // Red above the origin: in the upper half of the screen (rows from the bottom).
    auto redRows = [&] {
        gfx.BeginRender();
        gfx.AddRenderCall(Quad({0.0f, 300.0f}, 600.0f, {1, 0, 0, 1}));
        gfx.EndRender();
        const Image screen = ReadScreen();
        int upper = 0, lower = 0;
        for (int y = 0; y < screen.size.y; ++y)
            for (int x = 0; x < screen.size.x; ++x) {
                const glm::vec4 p = screen.At(x, y);
                if (p.r > 0.3f && p.g < 0.1f && p.b < 0.1f)
                    ++(y >= screen.size.y / 2 ? upper : lower);
            }
        return std::make_pair(upper, lower);
    };
    // Lit: the lighting pass turns the picture the right way up.
    const auto lit = redRows();
    EXPECT_GT(lit.first, 0);
    EXPECT_EQ(lit.second, 0);
    // Paused: no lighting pass, the combine pass turns it itself.
    EventList::PauseGameEvent().Invoke(1);
    ASSERT_FALSE(gfx.GetRunLighting());
    const auto paused = redRows();
    EventList::ResumeGameEvent().Invoke(1);
    EXPECT_GT(paused.first, 0);
    EXPECT_EQ(paused.second, 0);

    delete navigation.GetPolymap();
    navigation.GetPolymap() = nullptr;
}

} // namespace

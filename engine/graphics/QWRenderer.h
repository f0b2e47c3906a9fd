#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "graphics/LightBufferRecords.h"
#include "graphics/LightUploads.h"
#include "graphics/RenderData.h"
#include "graphics/SpriteBatch.h"
#include "graphics/SpriteFill.h"
#include "graphics/Uniform.h"

class Camera;
class Mesh;
class Shader;
class SpriteSource;
struct SpriteFill;
class QWShaderManager;
class QWCameraController;

// Knows how to draw: the graphics module decides what goes where and calls a pass with the data; the
// pass picks the program, sets the blend state and the program's uniforms and draws through a mesh.
class QWRenderer : public Module {
public:
    enum BlendMode : int { Alpha = 0, Maximum = 1 };

    static std::string_view Name() { return "QWRenderer"; }
    // The UI camera's zoom while the game runs (1 while it stands paused), over the main camera's place.
    static constexpr float kHudZoom = 0.3f;

    void Init() override;
    void Update() override;
    void Shutdown() override;

    // Orthographic projection centred on the origin and covering the window; y down unless flipped.
    glm::mat4 GetProjection(bool flip) const;
    const SpriteBatch& Batch() const { return mBatch; }
    // The shader clock in seconds.
    float GetTime() const { return mTime; }

    int mWidth = 0;
    int mHeight = 0;

    // Passes, called by the graphics module. Scene passes draw one queued call with a camera.
    void RenderScene(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui, float alpha);
    void RenderSceneWithLights(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui, float alpha);
    // A batch of `data.instanceCount` sprites in one instanced draw, with the same result as one
    // scene draw per instance. A batch whose data names a program other than the default one is
    // drawn one instance at a time with that program.
    void RenderSceneInstances(Camera* camera, bool drawDepth, const RenderData& data, const SpriteInstance* instances,
                              float alpha);
    // The same for `count` records that stand for a run of single draws like `data`.
    void RenderSceneInstances(Camera* camera, bool drawDepth, const RenderData& data, const SpriteInstance* instances,
                              std::size_t count, float alpha);
    void RenderDebug(Camera* camera, glm::mat4 model, ColliderType type, glm::vec4 color);
    void RenderOutline(Camera* camera, const SpriteSource* spriteSource, const Mesh* mesh, const glm::mat4& model,
                       const int& frame, const glm::vec4& tint, const DrawOrder& drawOrder,
                       const std::pair<glm::vec4, float>& outline, bool drawOnTop, const bool& drawDepth);
    void RenderLighting(Camera* camera, glm::vec2 position, float radius, unsigned texture, float ambience,
                        glm::vec4 color);

    // Window-sized passes over frame-buffer textures.
    void RenderBrightFilter(unsigned texture, float cutoff);
    void RenderBlur(unsigned texture, bool horizontal);
    // The scene (texture0) with the bloom (texture1, not read at a bloom of 0) to the screen; the
    // scene's colour is scaled by `sceneLight` first. Without bloom and chromatic aberration a program
    // that reads the scene only draws it; at an alpha of 1 it replaces what the screen held.
    // False when there is no program to draw with.
    bool RenderCombined(const RenderSettings& settings, unsigned texture0, unsigned texture1, float bloom, bool flip,
                        float sceneLight = 1.0f);
    // A frame whose combine pass would only scale the scene's colour (by the vignette and `sceneLight`)
    // can draw its scene straight into the window and have it scaled there: true when these settings
    // allow it (opaque, no aberration, full saturation, a black vignette) and there is a program for it.
    bool CanShadeInPlace(const RenderSettings& settings);
    // Scales the colour of the bound target, which holds the scene, as the combine pass would have
    // scaled the scene on its way to the screen; its alpha becomes the picture's. Draws nothing when
    // the colour would not change: then only the alpha is set.
    void RenderShade(const RenderSettings& settings, float sceneLight);
    // While on, scene passes draw as into the window rather than into a frame buffer that the
    // combine pass flips on its way to the window, without the stencil test.
    void SetSceneInWindow(bool on);
    bool SceneInWindow() const { return mSceneInWindow; }
    // With the navigation module's polymap, when there is one.
    void RenderPolymapLighting(unsigned sceneTexture, unsigned fanBufferID, unsigned maskBufferID);
    void RenderPolymapLighting(unsigned sceneTexture, unsigned fanBufferID, unsigned maskBufferID,
                               const PolymapLightData& polymap);
    // Consumes the point lights submitted this frame.
    void RenderPointLighting(unsigned sceneTexture);
    void RenderAA(unsigned texture);
    void RenderStencil(unsigned texture);

    void SetBlendMode(BlendMode mode);

    // The pixels of the target (x0, y0, x1, y1 from the lower left, x1 and y1 one past) that the scene
    // draw of `data` (a single sprite through the default program at an alpha of 1) paints with fully
    // opaque colour, so that nothing drawn there before shows; empty when there are none to be sure of.
    glm::ivec4 OpaquelyPainted(Camera* camera, const RenderData& data);
    // The rows of the target (y0, y1 from the bottom, y1 one past) that the scene draw of `data` (as for
    // OpaquelyPainted) paints with fully opaque colour across the whole target; empty when none.
    glm::ivec2 OpaqueRows(Camera* camera, const RenderData& data);
    // Scene draws touch only the rows `rows` of the target until this is called again: those that
    // nothing later paints over. ShowAllRows lifts the limit.
    void SetShownRows(const ShownRows& rows) { mShownRows = rows; }
    void ShowAllRows() { mShownRows = ShownRows::All(); }
    // Clears the colour of the bound target of `size` pixels, but for the pixels `painted`.
    static void ClearColourAround(glm::ivec4 painted, glm::ivec2 size);
    // Sprites through the default program fill only the part of their quad that shows, and opaque
    // ones are drawn without blending (on unless switched off; the picture is the same either way).
    void SetFillOnlyWhatShows(bool on) { mFillOnlyWhatShows = on; }

private:
    static void InitGLSettings();
    static void ClearRender();
    static void StartStencilRendering();
    static void EndStencilRendering();

    // The programs the passes draw with.
    enum class Program : unsigned char {
        Instance,
        Default,
        Outline,
        Lighting,
        BrightFilter,
        BlurHorizontal,
        BlurVertical,
        CombineFilter,
        CombineScene,
        PolymapLighting,
        PointLighting,
        Fxaa,
        Stencil,
        Particle,
        InstanceFolded,
        InstanceViewEdges,
        DefaultMagnified,
        CombineShade,
        Count
    };
    static constexpr std::size_t kProgramCount = static_cast<std::size_t>(Program::Count);

    void ReadWindowSize();
    // The projection of a scene pass: the window's orientation while the scene goes straight to it.
    glm::mat4 ScenePassProjection(bool flip) const;
    // The pass's program, found by name once and kept until the shader manager's shaders change. An
    // unknown name is reported once, not at every draw, and is looked up again once they change.
    Shader* FindShader(Program program);
    // The same for a program named by a draw.
    Shader* FindShader(const std::string& name);
    // Forgets the kept programs when the shader manager (or its set of shaders) changed.
    QWShaderManager* CurrentShaders();
    bool GamePaused() const;
    bool HasPolymap() const;
    // The polymap's share of this frame, in storage kept between frames.
    const PolymapLightData& CurrentPolymapData();
    Camera* MainCamera() const;
    // The camera controller's "uiCam", found by name only again after the controller's cameras changed.
    Camera* UiCamera();
    void SetCameraUniform(const Shader& shader) const;
    // A window-sized quad through the unit mesh, with one or two textures bound.
    void DrawFullScreen(const Shader& shader, bool flipY, unsigned texture0, unsigned texture1);
    // Alpha blending and in use the data's named program, or `fallback` when it has none or it is
    // unknown; null when there is neither.
    Shader* BeginScenePass(Shader* fallback, const RenderData& data);
    // One draw of the lit scene pass with `shader`, the tile lights uploaded; the tile program draws
    // only the tiles that the folded program leaves when `perFragmentOnly`.
    void DrawLitTiles(Shader& shader, Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui,
                      float alpha, int lightCount, bool perFragmentOnly);
    // Transform, frame offset and stencil state of a scene draw, the draw, and the program released;
    // with a fill, only its part of the quad, and without blending when it is opaque.
    void DrawSceneData(const Shader& shader, const RenderData& data, Camera* camera, bool flip, bool ui,
                       const SpriteFill* fill = nullptr);
    // A single sprite through the default program, with a camera, while draws fill only what shows.
    bool PlainSceneSprite(Camera* camera, const RenderData& data);
    // Sets the scissor to the pixels a scene draw may touch: the fill's box when it is trimmed, within
    // `rows`; true when the scissor test was switched on (the caller switches it off). `empty` tells
    // whether no pixel is left.
    bool ScissorSceneDraw(const SpriteFill* fill, glm::ivec2 rows, bool* empty = nullptr) const;
    // The ui pass's camera, placed over `camera`; `camera` itself for a scene draw.
    Camera* SceneCamera(Camera* camera, bool ui);
    // How much of the quad of `data` a draw with the default program fills, `clip` taking the quad to
    // clip space.
    SpriteFill PlanFill(const RenderData& data, const glm::mat4& clip, float alpha) const;
    // Alpha blending, the pass's program in use and `texture` on unit 0 for its sampler; null when
    // the program is missing.
    Shader* BeginSamplingPass(Program program, unsigned texture, Uniform sampler);
    // A window-sized quad with y scale -h through the unit mesh, sampling what the pass bound, with
    // the main camera's view as "camera" when asked.
    void DrawFullScreenMesh(const Shader& shader, bool cameraUniform);

    SpriteSource* mDebugRect = nullptr;
    SpriteSource* mDebugCircle = nullptr;
    Mesh* mQuad = nullptr;
    float mTime = 0.0f;
    // Programs found in the shader manager `mShaderSource` while it had generation `mShaderGeneration`.
    const QWShaderManager* mShaderSource = nullptr;
    unsigned mShaderGeneration = 0;
    struct KeptProgram {
        bool found = false; // looked up (the shader may still be null: unknown)
        Shader* shader = nullptr;
    };
    std::array<KeptProgram, kProgramCount> mPrograms{};
    std::vector<std::pair<std::string, Shader*>> mNamedPrograms;
    // "uiCam" as found in `mUiCameraSource` while its cameras had changes count `mUiCameraChanges`.
    const QWCameraController* mUiCameraSource = nullptr;
    std::uint64_t mUiCameraChanges = 0;
    Camera* mUiCamera = nullptr;
    // Kept between frames so that the lighting passes allocate nothing once warm.
    PolymapLightData mPolymapData;
    std::vector<TileLightRecord> mTileLights;
    // Where the first tile lights are and how far each reaches, for the lit scene pass.
    std::array<glm::vec4, kTileLightReachCount> mTileLightReach{};
    SpriteBatch mBatch;
    bool mFillOnlyWhatShows = true;
    bool mSceneInWindow = false;
    ShownRows mShownRows;
};

/*
 * Draws sprites, lit tiles, debug shapes and outlines, and runs the full-screen passes that
 * filter, light and combine the picture, through OpenGL. A pass typically sets blending, fetches
 * its program from a cache, sets uniforms, draws a quad and unbinds the program. Plain sprites
 * also get a fill plan, which lets a draw use scissoring, skip blending or take a cheaper program.
 * The passes share the window size and clock read in Update, the runs of shown rows and the flag
 * for drawing the scene straight into the window. GL state outlives a pass, so each one sets the
 * blending it needs instead of trusting what the last one left.
 */
#include "graphics/QWRenderer.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "platform/WindowSystem.h"
#include "graphics/Camera.h"
#include "graphics/LightUploads.h"
#include "graphics/Mesh.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/Polymap.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWMeshManager.h"
#include "graphics/QWShaderManager.h"
#include "graphics/QWSpriteSourceManager.h"
#include "graphics/QWTileLightManager.h"
#include "graphics/RenderMath.h"
#include "graphics/RenderedWorld.h"
#include "graphics/Shader.h"
#include "graphics/SpriteFill.h"
#include "graphics/SpriteSource.h"
#include "graphics/Texture.h"

namespace {

// Looks the module up on each call instead of keeping a pointer. The result can be null, so a
// caller has to handle that or pass it on to code that does.
template <class T>
T* Find() {
    return QWEngine::Instance().Get<T>();
}

// Sets the equation as well as the factors, because RenderLighting leaves GL_MAX behind and
// glBlendFunc alone would not undo it. It does not enable blending; InitGLSettings does that once.
void AlphaBlending() {
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Null without a mesh manager; the passes then set their uniforms but draw nothing.
Mesh* UnitQuad() {
    QWMeshManager* meshes = Find<QWMeshManager>();
    return meshes ? meshes->GetMesh(1, 1) : nullptr;
}

// Without a camera the view is the identity, so model coordinates go unchanged into the
// projection.
glm::mat4 ViewOf(Camera* camera) { return camera ? camera->GetViewTransform() : glm::mat4(1.0f); }

} // namespace

// With no world in the slot the game counts as running.
bool QWRenderer::GamePaused() const {
    const RenderedWorld* world = RenderedWorld::slot.Get();
    return world != nullptr && world->GamePaused();
}

bool QWRenderer::HasPolymap() const {
    const RenderedWorld* world = RenderedWorld::slot.Get();
    return world != nullptr && world->CurrentPolymap() != nullptr;
}

// Hands the same member to PolymapDataOf on each call and returns a reference to it, so a caller
// must be done with the data before the next call. Without a world the polymap passed is null.
const PolymapLightData& QWRenderer::CurrentPolymapData() {
    const RenderedWorld* world = RenderedWorld::slot.Get();
    PolymapDataOf(world != nullptr ? world->CurrentPolymap() : nullptr, mPolymapData);
    return mPolymapData;
}

Camera* QWRenderer::MainCamera() const {
    QWCameraController* cameras = Find<QWCameraController>();
    return cameras ? cameras->GetMainCamera() : nullptr;
}

Camera* QWRenderer::UiCamera() {
    QWCameraController* cameras = Find<QWCameraController>();
    if (cameras == nullptr)
        return nullptr;
    // The lookup by name is repeated only when the controller or its change count differs from the
    // last call. This relies on the count moving whenever the set of cameras does. A null result
    // is kept too, so a missing camera is not searched for on every draw.
    if (cameras != mUiCameraSource || cameras->Changes() != mUiCameraChanges) {
        mUiCameraSource = cameras;
        mUiCameraChanges = cameras->Changes();
        mUiCamera = cameras->GetCamera("uiCam");
    }
    return mUiCamera;
}

// Without a main camera the uniform is left as it was.
void QWRenderer::SetCameraUniform(const Shader& shader) const {
    if (Camera* camera = MainCamera())
        shader.setMat4(Uniform::Camera, camera->GetViewTransform());
}

void QWRenderer::Init() {
    // GL calls need a current context. Without one the settings are skipped, but the rest of the
    // set-up still runs.
    if (WindowSystem::HasCurrentContext())
        InitGLSettings();
    // The first frame's passes run before the first Update: they see the window's size too.
    ReadWindowSize();
    if (QWSpriteSourceManager* sources = Find<QWSpriteSourceManager>()) {
        mDebugCircle = sources->GetSpriteSource("debugCircle", 1, 1);
        mDebugRect = sources->GetSpriteSource("debugRect", 1, 1);
    }
    // Fetched once, for RenderDebug; the other passes ask the manager anew. The mesh manager must
    // therefore exist before this runs, or debug shapes are not drawn.
    mQuad = UnitQuad();
}

void QWRenderer::Update() {
    ReadWindowSize();
    mTime = RenderMath::AdvanceClock(mTime, Time::DeltaTime(), Time::EditorDt());
}

void QWRenderer::ReadWindowSize() {
    // Without a context the last known size stays in place.
    if (WindowSystem::HasCurrentContext())
        WindowPort::FrameSize(mWidth, mHeight);
}

void QWRenderer::Shutdown() {}

glm::mat4 QWRenderer::GetProjection(bool flip) const { return RenderMath::Projection(mWidth, mHeight, flip); }

// Drawing the scene into the window forces the flip, so the argument has no effect while that flag
// is on: false and true both give the flipped projection.
glm::mat4 QWRenderer::ScenePassProjection(bool flip) const { return GetProjection(flip || mSceneInWindow); }

namespace {
// The order must match the Program enum, whose values index this table. The static_assert in
// FindShader catches a differing count but not two swapped names.
constexpr const char* kProgramNames[] = {
    "instance",     "default",       "outline",        "lighting",          "brightFilter",     "blurHorizontal",
    "blurVertical", "combineFilter", "combineScene",   "polymapLighting",   "pointLighting",    "fxaa",
    "stencil",      "particle",      "instanceFolded", "instanceViewEdges", "defaultMagnified", "combineShade"};
} // namespace

// Both FindShader overloads come through here first. When the manager is replaced or its
// generation moves, both caches are emptied, so a shader pointer from an earlier generation is not
// handed out again. A missing manager counts as generation 0.
QWShaderManager* QWRenderer::CurrentShaders() {
    QWShaderManager* shaders = Find<QWShaderManager>();
    const unsigned generation = shaders != nullptr ? shaders->Generation() : 0;
    if (shaders != mShaderSource || generation != mShaderGeneration) {
        mShaderSource = shaders;
        mShaderGeneration = generation;
        mPrograms.fill(KeptProgram{});
        mNamedPrograms.clear();
    }
    return shaders;
}

Shader* QWRenderer::FindShader(Program program) {
    static_assert(std::size(kProgramNames) == kProgramCount);
    QWShaderManager* shaders = CurrentShaders();
    if (shaders == nullptr)
        return nullptr;
    KeptProgram& kept = mPrograms[static_cast<std::size_t>(program)];
    // The flag is separate from the pointer so that a failed lookup is remembered as well: a
    // missing program stays null, without asking again, until CurrentShaders empties the cache.
    if (!kept.found) {
        kept.shader = shaders->Get(kProgramNames[static_cast<std::size_t>(program)]);
        kept.found = true;
    }
    return kept.shader;
}

Shader* QWRenderer::FindShader(const std::string& name) {
    QWShaderManager* shaders = CurrentShaders();
    if (shaders == nullptr)
        return nullptr;
    // A linear scan over the names that draws have asked for so far. As with the enum programs, a
    // null result is stored and returned until the cache is emptied.
    for (const auto& [keptName, shader] : mNamedPrograms)
        if (keptName == name)
            return shader;
    Shader* shader = shaders->Get(name);
    mNamedPrograms.emplace_back(name, shader);
    return shader;
}

// On success the program is left in use with the texture on unit 0, and the caller must remove it
// after drawing. On null the blending has already been set, but no texture has been bound.
Shader* QWRenderer::BeginSamplingPass(Program program, unsigned texture, Uniform sampler) {
    AlphaBlending();
    Shader* shader = FindShader(program);
    if (!shader)
        return nullptr;
    shader->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    shader->setInt(sampler, 0);
    return shader;
}

// The flip is applied to the model while the projection stays unflipped. The caller puts the
// program in use beforehand and removes it afterwards.
void QWRenderer::DrawFullScreen(const Shader& shader, bool flipY, unsigned texture0, unsigned texture1) {
    shader.setFullTransform(RenderMath::FullScreenModel(mWidth, mHeight, flipY), glm::mat4(1.0f), GetProjection(false));
    if (Mesh* quad = UnitQuad())
        quad->renderTextureID(texture0, texture1);
}

// Unlike DrawFullScreen this passes no texture to the mesh, so the caller must have bound one, as
// BeginSamplingPass does. The model is flipped here without a choice.
void QWRenderer::DrawFullScreenMesh(const Shader& shader, bool cameraUniform) {
    shader.setFullTransform(RenderMath::FullScreenModel(mWidth, mHeight, true), glm::mat4(1.0f), GetProjection(false));
    if (cameraUniform)
        SetCameraUniform(shader);
    if (Mesh* quad = UnitQuad())
        quad->renderMesh();
}

// Scene passes ---------------------------------------------------------------------------------

namespace {

void SetSceneUniforms(const Shader& shader, bool drawDepth, const RenderData& data, float time, float alpha) {
    shader.setVec4(Uniform::TintColor, data.tint);
    shader.setInt(Uniform::DrawDepth, drawDepth ? 1 : 0);
    // RenderOutline sets the same depth range by hand. Change both together, or outlines and
    // sprites no longer share one depth scale.
    shader.setFloat(Uniform::FarthestZ, 5000.0f);
    shader.setFloat(Uniform::NearestZ, -5000.0f);
    shader.setFloat(Uniform::Time, time);
    shader.setFloat(Uniform::Alpha, alpha);
}

void SetDepthUniforms(const Shader& shader, const RenderData& data) {
    shader.setFloat(Uniform::InputZ, RenderMath::SceneInputZ(static_cast<int>(data.drawOrder)));
    shader.setFloat(Uniform::ZOffset, RenderMath::ZOffset(data.depthOffset));
}

void SetFrameOffset(const Shader& shader, const SpriteSource* source, int frame) {
    const glm::vec2 offset =
        source ? RenderMath::FrameOffset(source->GetCols(), source->GetRows(), frame) : glm::vec2(0.0f);
    shader.setTextureOffset(offset.x, offset.y);
}

// The outline marks: scene draws never write the stencil buffer.
void SceneStencil(const RenderData& data) {
    if (data.outline.enabled)
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilMask(0x00);
}

} // namespace

// A program named by the draw wins over the fallback, but a name that cannot be found falls back
// quietly. The result is null only if the fallback is null as well, and the callers then draw
// nothing.
Shader* QWRenderer::BeginScenePass(Shader* fallback, const RenderData& data) {
    AlphaBlending();
    Shader* shader = fallback;
    if (!data.shader.empty())
        if (Shader* named = FindShader(data.shader))
            shader = named;
    if (shader)
        shader->use();
    return shader;
}

// Expects the program in use with its scene and depth uniforms set, and removes it at the end, so
// another draw has to call use again. A null fill means blending stays on and only the shown rows
// limit the draw.
void QWRenderer::DrawSceneData(const Shader& shader, const RenderData& data, Camera* camera, bool flip, bool ui,
                               const SpriteFill* fill) {
    shader.setFullTransform(data.model, ViewOf(camera), ScenePassProjection(flip));
    SetFrameOffset(shader, data.spriteSource, data.frame);
    SceneStencil(data);
    // With an alpha of 1 blending gives the source colour.
    const bool opaque = fill != nullptr && fill->opaque;
    if (opaque)
        glDisable(GL_BLEND);
    // Once per run of rows shown: a sprite behind an opaque band of a nearer one is drawn above and
    // below it.
    bool scissored = false;
    for (int run = 0; run < mShownRows.count; ++run) {
        bool empty = false;
        // The call stands left of the || so that it runs for each run; the other way round, the
        // first scissored run would stop later ones from setting their own box.
        scissored = ScissorSceneDraw(fill, mShownRows.runs[static_cast<std::size_t>(run)], &empty) || scissored;
        // An empty box skips the draw when there are several runs. With a single run the mesh is
        // still submitted, and the scissor keeps its pixels out.
        if (data.mesh && (!empty || mShownRows.count == 1))
            data.mesh->render(data.spriteSource, ui);
    }
    if (opaque)
        glEnable(GL_BLEND);
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
    shader.remove();
}

// Boxes hold left, bottom, right and top in pixels, with the right and top ends excluded; rows
// holds the first row and the one past the last. Returns true when it has enabled the scissor
// test, which the caller must then disable. A box equal to the whole target leaves the GL state
// untouched.
bool QWRenderer::ScissorSceneDraw(const SpriteFill* fill, glm::ivec2 rows, bool* empty) const {
    // Pixels outside the fill's box would sample only fully transparent texels, and be discarded; rows
    // that a later draw paints over opaquely would not show.
    glm::ivec4 box(0, 0, mWidth, mHeight);
    if (fill != nullptr && fill->trimmed)
        box = fill->box;
    box.y = std::max(box.y, rows.x);
    box.w = std::min(box.w, rows.y);
    if (empty != nullptr)
        *empty = box.x >= box.z || box.y >= box.w;
    if (box == glm::ivec4(0, 0, mWidth, mHeight))
        return false;
    glEnable(GL_SCISSOR_TEST);
    // The ends can cross: a fill from row 250 to 300 within shown rows 100 to 200 gives 250 to
    // 200, and max(-50, 0) makes the height 0. glScissor rejects a negative size and would keep
    // the previous box.
    glScissor(box.x, box.y, std::max(box.z - box.x, 0), std::max(box.w - box.y, 0));
    return true;
}

// Plans with full alpha and an unflipped projection, so the answer holds only for a sprite drawn
// that way. A zero range means no rows can be counted on as opaque.
glm::ivec2 QWRenderer::OpaqueRows(Camera* camera, const RenderData& data) {
    if (!PlainSceneSprite(camera, data))
        return glm::ivec2(0);
    return PlanFill(data, ScenePassProjection(false) * ViewOf(camera) * data.model, 1.0f).opaqueRows;
}

// Tells whether the draw would go through the default program as a single unlit sprite, the case
// in which the fill plan can predict its pixels. The null test on the mesh's shader matters
// because FindShader can return null too, and two nulls would compare equal.
bool QWRenderer::PlainSceneSprite(Camera* camera, const RenderData& data) {
    return mFillOnlyWhatShows && camera != nullptr && data.instanceCount == 0 && !data.lit && data.shader.empty() &&
           data.mesh != nullptr && data.mesh->GetShader() != nullptr &&
           data.mesh->GetShader() == FindShader(Program::Default);
}

// For UI draws this moves the shared UI camera to the given camera's position and sets a fixed
// zoom, so the UI follows the view but not its zoom. The camera object itself is changed and keeps
// these values after the draw. Without a UI camera the given one is used.
Camera* QWRenderer::SceneCamera(Camera* camera, bool ui) {
    if (!ui)
        return camera;
    Camera* uiCam = UiCamera();
    if (uiCam == nullptr)
        return camera;
    if (camera) {
        const glm::vec3 at = camera->GetTranslationVec3();
        uiCam->SetTranslationXY(at.x, at.y);
    }
    const float zoom = GamePaused() ? 1.0f : kHudZoom;
    uiCam->SetZoomXY(zoom, zoom);
    return uiCam;
}

SpriteFill QWRenderer::PlanFill(const RenderData& data, const glm::mat4& clip, float alpha) const {
    const SpriteSource* sheet = data.spriteSource;
    const Texture* texture = sheet != nullptr ? sheet->GetTexture() : nullptr;
    // An empty plan stands for "nothing known". The texture size is checked because the frame size
    // is derived from it.
    if (texture == nullptr || data.mesh == nullptr || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return SpriteFill{};
    const glm::ivec2 grid(sheet->GetCols(), sheet->GetRows());
    const glm::vec2 frameSize = glm::vec2(texture->GetWidth(), texture->GetHeight()) / glm::vec2(grid);
    // Frames count along a row first. With a 128x64 texture in a 4x2 grid a frame is 32x32, and
    // frame 6 lies in column 6 % 4 = 2, row 6 / 4 = 1, so its corner is at texel (64, 32).
    const glm::vec2 cell(static_cast<float>(data.frame % grid.x), static_cast<float>(data.frame / grid.x));
    return SpriteFill::Plan(clip, data.mesh->GetHalfExtents(), glm::ivec2(mWidth, mHeight), cell * frameSize, frameSize,
                            texture->Coverage(grid.x, grid.y, data.frame), texture->Opaque(), alpha);
}

// Gives the rectangle as left, bottom, right and top, the form ClearColourAround takes. An
// all-zero rectangle means nothing is known to be painted opaquely, which there leads to a full
// clear. Like OpaqueRows it assumes alpha 1 and no flip.
glm::ivec4 QWRenderer::OpaquelyPainted(Camera* camera, const RenderData& data) {
    if (!PlainSceneSprite(camera, data))
        return glm::ivec4(0);
    const glm::mat4 clip = ScenePassProjection(false) * ViewOf(camera) * data.model;
    if (!PlanFill(data, clip, 1.0f).opaque)
        return glm::ivec4(0);
    const glm::vec2 half = data.mesh->GetHalfExtents();
    if (SpriteFill::CoversView(clip, half))
        return glm::ivec4(0, 0, mWidth, mHeight);
    return SpriteFill::PaintedPixels(clip, half, glm::ivec2(mWidth, mHeight));
}

// Clears only what the painted rectangle leaves open. The pixels inside keep their old colour, so
// an opaque draw has to cover them before the target is used.
void QWRenderer::ClearColourAround(glm::ivec4 painted, glm::ivec2 size) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const glm::ivec4 view(0, 0, size.x, size.y);
    painted =
        glm::ivec4(glm::max(glm::ivec2(painted), glm::ivec2(0)), glm::min(glm::ivec2(painted.z, painted.w), size));
    // A rectangle that is empty, or lies wholly outside the target once clipped, saves nothing, so
    // everything is cleared.
    if (painted.x >= painted.z || painted.y >= painted.w) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // Below, above, and left and right of the painted rectangle, each as x, y, width, height.
    const std::array<glm::ivec4, 4> strips = {
        glm::ivec4(0, 0, view.z, painted.y), glm::ivec4(0, painted.w, view.z, view.w - painted.w),
        glm::ivec4(0, painted.y, painted.x, painted.w - painted.y),
        glm::ivec4(painted.z, painted.y, view.z - painted.z, painted.w - painted.y)};
    bool scissored = false;
    for (const glm::ivec4& strip : strips) {
        // A strip has no size where the rectangle touches that edge. If it covers the whole
        // target, nothing is cleared and the scissor test is never enabled.
        if (strip.z <= 0 || strip.w <= 0)
            continue;
        if (!scissored)
            glEnable(GL_SCISSOR_TEST);
        scissored = true;
        glScissor(strip.x, strip.y, strip.z, strip.w);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
}

void QWRenderer::RenderScene(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui, float alpha) {
    Shader* shader = BeginScenePass(data.mesh ? data.mesh->GetShader() : nullptr, data);
    if (!shader)
        return;
    // The camera has to be settled before the fill is planned, because the planned box depends on
    // the view that is finally drawn.
    camera = SceneCamera(camera, ui);

    // Only the default program is known to discard fully transparent texels and to keep their alpha.
    SpriteFill fill;
    const bool planned = mFillOnlyWhatShows && shader == FindShader(Program::Default);
    if (planned) {
        fill = PlanFill(data, ScenePassProjection(flip) * ViewOf(camera) * data.model, alpha);
        // The magnified program leaves out the tint and the depth view.
        const bool plain = data.tint.a == 0.0f && !drawDepth;
        // A tint alpha of 0 counts as no tint. If the magnified program is missing, the default
        // one stays in use. The uniforms are set after this choice because GL keeps them per
        // program.
        if (Shader* magnified = fill.magnified && plain ? FindShader(Program::DefaultMagnified) : nullptr) {
            shader = magnified;
            shader->use();
        }
    }

    SetSceneUniforms(*shader, drawDepth, data, mTime, alpha);
    SetDepthUniforms(*shader, data);
    DrawSceneData(*shader, data, camera, flip, ui, planned ? &fill : nullptr);
}

// Calls use itself because DrawSceneData removes the program at its end, and RenderSceneWithLights
// may run this three times in a row.
void QWRenderer::DrawLitTiles(Shader& shader, Camera* camera, bool drawDepth, const RenderData& data, bool flip,
                              bool ui, float alpha, int lightCount, bool perFragmentOnly) {
    shader.use();
    SetSceneUniforms(shader, drawDepth, data, mTime, alpha);
    shader.setMat4(Uniform::LightLocation, data.lightLocation);
    shader.setFloat(Uniform::DrawDistance, data.drawDistance);
    shader.setInt(Uniform::LightCount, lightCount);
    // The count is capped at the size of the reach array, so the upload does not read past its
    // end.
    shader.setVec4Array(Uniform::LightReach, mTileLightReach.data(),
                        std::min(lightCount, static_cast<int>(mTileLightReach.size())));
    shader.setInt(Uniform::PerFragmentTilesOnly, perFragmentOnly ? 1 : 0);
    SetDepthUniforms(shader, data);
    DrawSceneData(shader, data, camera, flip, ui);
}

void QWRenderer::RenderSceneWithLights(Camera* camera, bool drawDepth, const RenderData& data, bool flip, bool ui,
                                       float alpha) {
    Shader* shader = BeginScenePass(FindShader(Program::Instance), data);
    if (!shader)
        return;
    const int lightCount = UploadTileLights(Find<QWTileLightManager>(), mTileLights);
    // Works from mTileLights, so it must follow the upload, which is given the same storage.
    TileLightReach(mTileLights, mTileLightReach);

    // Tiles whose light is all summed per tile go through the program that takes nothing per fragment,
    // those that take only view falloffs across them through one that takes just those; the rest
    // through the tile program, which skips the others. A program named by the draw takes every tile.
    Shader* folded = data.shader.empty() ? FindShader(Program::InstanceFolded) : nullptr;
    Shader* viewEdges = data.shader.empty() ? FindShader(Program::InstanceViewEdges) : nullptr;
    // The split needs both special programs, since the tile program skips the tiles of both. If
    // either is missing, the draw names its own program or there are no lights, one pass with the
    // flag off draws all tiles.
    if (folded == nullptr || viewEdges == nullptr || lightCount == 0) {
        DrawLitTiles(*shader, camera, drawDepth, data, flip, ui, alpha, lightCount, false);
        return;
    }
    DrawLitTiles(*folded, camera, drawDepth, data, flip, ui, alpha, lightCount, false);
    DrawLitTiles(*viewEdges, camera, drawDepth, data, flip, ui, alpha, lightCount, false);
    // The flag makes the tile program leave out what the two passes above have drawn; without it
    // those tiles would be drawn twice.
    DrawLitTiles(*shader, camera, drawDepth, data, flip, ui, alpha, lightCount, true);
}

void QWRenderer::RenderSceneInstances(Camera* camera, bool drawDepth, const RenderData& data,
                                      const SpriteInstance* instances, float alpha) {
    RenderSceneInstances(camera, drawDepth, data, instances, data.instanceCount, alpha);
}

// Draws the instances in one batch when the program is the default one and the particle program
// exists, and otherwise one by one. The depth uniforms come from data and are shared by all
// instances.
void QWRenderer::RenderSceneInstances(Camera* camera, bool drawDepth, const RenderData& data,
                                      const SpriteInstance* instances, std::size_t count, float alpha) {
    if (instances == nullptr || count == 0 || data.mesh == nullptr)
        return;
    Shader* shader = BeginScenePass(data.mesh->GetShader(), data);
    if (!shader)
        return;
    Shader* batch = shader == FindShader(Program::Default) ? FindShader(Program::Particle) : nullptr;
    if (batch) {
        batch->use();
        SetSceneUniforms(*batch, drawDepth, data, mTime, alpha);
        SetDepthUniforms(*batch, data);
        // The model is the identity here because each instance brings its own matrix.
        batch->setFullTransform(glm::mat4(1.0f), ViewOf(camera), ScenePassProjection(false));
        SceneStencil(data);
        // One scissor box over the bounds of the shown runs, where DrawSceneData repeats the draw
        // for each run. Rows in a gap between runs may be filled, but the batch is submitted once.
        const bool scissored = ScissorSceneDraw(nullptr, mShownRows.Bounds());
        mBatch.Draw(*data.mesh, data.spriteSource, instances, count);
        if (scissored)
            glDisable(GL_SCISSOR_TEST);
        batch->remove();
        return;
    }
    // Another program reads no instance records: one draw per instance.
    SetSceneUniforms(*shader, drawDepth, data, mTime, alpha);
    SetDepthUniforms(*shader, data);
    const bool scissored = ScissorSceneDraw(nullptr, mShownRows.Bounds());
    for (std::size_t i = 0; i < count; ++i) {
        const SpriteInstance& instance = instances[i];
        // Replaces the tint that SetSceneUniforms took from data before the loop.
        shader->setVec4(Uniform::TintColor, instance.tint);
        shader->setFullTransform(instance.model, ViewOf(camera), ScenePassProjection(false));
        shader->setTextureOffset(instance.frameOffset.x, instance.frameOffset.y);
        SceneStencil(data);
        data.mesh->render(data.spriteSource, false);
    }
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
    shader->remove();
}

// The model matrix carries the collider's place and size, applied to the unit quad kept by Init.
// Types other than circle and square draw nothing.
void QWRenderer::RenderDebug(Camera* camera, glm::mat4 model, ColliderType type, glm::vec4 color) {
    AlphaBlending();
    Shader* shader = FindShader(Program::Default);
    if (!shader)
        return;
    shader->use();
    shader->setVec4(Uniform::TintColor, color);
    shader->setTextureOffset(0.0f, 0.0f);
    shader->setFullTransform(model, ViewOf(camera), ScenePassProjection(false));
    if (mQuad) {
        if (type == ColliderType::Circle)
            mQuad->render(mDebugCircle, false);
        else if (type == ColliderType::Square)
            mQuad->render(mDebugRect, false);
    }
    shader->remove();
}

void QWRenderer::RenderOutline(Camera* camera, const SpriteSource* spriteSource, const Mesh* mesh,
                               const glm::mat4& model, const int& frame, const glm::vec4&, const DrawOrder& drawOrder,
                               const std::pair<glm::vec4, float>& outline, bool drawOnTop, const bool& drawDepth) {
    AlphaBlending();
    Shader* shader = FindShader(Program::Outline);
    if (!shader)
        return;
    shader->use();
    shader->setInt(Uniform::DrawDepth, drawDepth ? 1 : 0);
    shader->setFloat(Uniform::FarthestZ, 5000.0f);
    shader->setFloat(Uniform::NearestZ, -5000.0f);
    shader->setInt(Uniform::DrawOnTop, drawOnTop ? 1 : 0);
    shader->setVec4(Uniform::OutlineColor, outline.first);
    // The outline's second value is sent as an excess over 1: 0.25 becomes 1.25, and 0 becomes 1.
    shader->setFloat(Uniform::OutlineThickness, 1.0f + outline.second);
    shader->setFloat(Uniform::InputZ, RenderMath::OutlineInputZ(static_cast<int>(drawOrder)));
    shader->setFullTransform(model, ViewOf(camera), ScenePassProjection(false));
    SetFrameOffset(*shader, spriteSource, frame);
    // Without a mesh the outline is drawn on the unit quad. The cast is there because the mesh
    // comes in const while the drawing goes through a plain pointer.
    Mesh* target = mesh ? const_cast<Mesh*>(mesh) : UnitQuad();
    if (target)
        target->render(spriteSource, false);
    shader->remove();
}

void QWRenderer::RenderLighting(Camera* camera, glm::vec2 position, float radius, unsigned texture, float ambience,
                                glm::vec4 color) {
    // With the maximum mode, overlapping lights keep the brighter value of each channel instead of
    // adding up. The mode stays set after the pass, which is why other passes set their own
    // blending first.
    SetBlendMode(Maximum);
    Shader* shader = FindShader(Program::Lighting);
    if (!shader)
        return;
    shader->use();
    shader->setVec4(Uniform::LightColor, color);
    // The ambience value is sent only when positive; otherwise this flag is 0 and the uniform
    // keeps its old value.
    shader->setInt(Uniform::IsAmbience, ambience > 0.0f ? 1 : 0);
    if (ambience > 0.0f)
        shader->setFloat(Uniform::Ambience, ambience);
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(position, 0.0f));
    // The scale is the light's diameter: a radius of 40 gives 80.
    model = glm::scale(model, glm::vec3(2.0f * radius, 2.0f * radius, 1.0f));
    shader->setVec4(Uniform::LightCoords, glm::vec4(position, 0.0f, 1.0f));
    shader->setFloat(Uniform::Radius, radius);
    shader->setFullTransform(model, ViewOf(camera), GetProjection(false));
    if (Mesh* quad = UnitQuad())
        quad->renderTextureID(texture, 0);
    shader->remove();
}

// Full-screen passes ---------------------------------------------------------------------------

void QWRenderer::RenderBrightFilter(unsigned texture, float cutoff) {
    AlphaBlending();
    Shader* shader = FindShader(Program::BrightFilter);
    if (!shader)
        return;
    shader->use();
    shader->setFloat(Uniform::Cutoff, cutoff);
    DrawFullScreen(*shader, false, texture, 0);
    shader->remove();
}

// Blurs along one axis per call, so a blur in both directions takes two calls, the second reading
// the first one's result. Only the target's size along that axis is sent.
void QWRenderer::RenderBlur(unsigned texture, bool horizontal) {
    AlphaBlending();
    Shader* shader = FindShader(horizontal ? Program::BlurHorizontal : Program::BlurVertical);
    if (!shader)
        return;
    shader->use();
    if (horizontal)
        shader->setFloat(Uniform::TargetWidth, static_cast<float>(mWidth));
    else
        shader->setFloat(Uniform::TargetHeight, static_cast<float>(mHeight));
    DrawFullScreen(*shader, false, texture, 0);
    shader->remove();
}

// Returns false, with nothing drawn and no GL state changed, when neither combine program is
// found.
bool QWRenderer::RenderCombined(const RenderSettings& settings, unsigned texture0, unsigned texture1, float bloom,
                                bool flip, float sceneLight) {
    Shader* shader = nullptr;
    // Without aberration and bloom the scene-only program is enough; if it is missing, the full
    // filter takes over.
    if (settings.chromaticAberration == 0.0f && bloom == 0.0f)
        shader = FindShader(Program::CombineScene);
    if (!shader)
        shader = FindShader(Program::CombineFilter);
    if (!shader)
        return false;
    // An opaque picture replaces the screen's pixels: blending would give the same.
    const bool opaque = settings.alpha >= 1.0f;
    AlphaBlending();
    if (opaque)
        glDisable(GL_BLEND);
    // Nothing reads the screen's stencil: the pass neither tests nor marks it.
    glDisable(GL_STENCIL_TEST);
    shader->use();
    shader->setInt(Uniform::Texture0, 0);
    shader->setInt(Uniform::Texture1, 1);
    shader->setFloat(Uniform::BloomValue, bloom);
    shader->setFloat(Uniform::SceneLight, sceneLight);
    shader->setFloat(Uniform::ChromaAberrationValue, settings.chromaticAberration);
    shader->setFloat(Uniform::DesaturationValue, settings.desaturation);
    shader->setFloat(Uniform::VignetteIntensity, settings.vignette);
    shader->setVec4(Uniform::VignetteColor, glm::vec4(settings.vignetteColor, 1.0f));
    shader->setFloat(Uniform::Alpha, settings.alpha);
    // The flip argument turns the model, while the lack of a polymap turns the projection, so the
    // two act independently.
    shader->setFullTransform(RenderMath::FullScreenModel(mWidth, mHeight, flip), glm::mat4(1.0f),
                             GetProjection(!HasPolymap()));
    if (Mesh* quad = UnitQuad())
        quad->renderTextureID(texture0, texture1);
    shader->remove();
    glEnable(GL_STENCIL_TEST);
    // AlphaBlending sets only the equation and factors, so blending has to be enabled again here
    // or later passes would overwrite instead of blend.
    if (opaque)
        glEnable(GL_BLEND);
    return true;
}

// The flag also flips the projection of scene draws and of their fill plans through
// ScenePassProjection, so set it before planning or drawing the scene. A call with the current
// value changes nothing.
void QWRenderer::SetSceneInWindow(bool on) {
    if (on == mSceneInWindow)
        return;
    mSceneInWindow = on;
    // Scene draws never write the stencil and pass its test (an outline only marks where it goes), and
    // nothing drawn into the window reads it: the software driver then skips the depth-stencil plane.
    if (on)
        glDisable(GL_STENCIL_TEST);
    else
        glEnable(GL_STENCIL_TEST);
}

// RenderShade can only scale the colour already in the target. Aberration, a desaturation other
// than 1, a vignette that is not black or an alpha below 1 therefore needs the combine pass. Bloom
// is not among the settings tested here.
bool QWRenderer::CanShadeInPlace(const RenderSettings& settings) {
    return settings.alpha >= 1.0f && settings.chromaticAberration == 0.0f && settings.desaturation == 1.0f &&
           settings.vignetteColor == glm::vec3(0.0f) && FindShader(Program::CombineShade) != nullptr;
}

void QWRenderer::RenderShade(const RenderSettings& settings, float sceneLight) {
    // Nothing to take away: the target keeps all of its colour and takes the picture's alpha.
    if (settings.vignette <= 0.0f && sceneLight >= 1.0f) {
        // The mask confines the clear to the alpha channel, so the colours survive without a draw.
        // It applies to later draws and clears too, so it must be opened again straight
        // afterwards.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, settings.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    Shader* shader = FindShader(Program::CombineShade);
    if (!shader)
        return;
    // The target's colour times the program's: it keeps what the combine pass would have kept of the
    // scene, and its alpha is the picture's.
    glBlendEquation(GL_FUNC_ADD);
    // Colour becomes target times source: 0.8 in the target and 0.5 from the program give 0.4.
    // Alpha has factors one and zero, so the program's alpha replaces the target's.
    glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ONE, GL_ZERO);
    glDisable(GL_STENCIL_TEST);
    shader->use();
    shader->setFloat(Uniform::SceneLight, sceneLight);
    shader->setFloat(Uniform::VignetteIntensity, settings.vignette);
    shader->setFloat(Uniform::Alpha, settings.alpha);
    shader->setTextureOffset(0.0f, 0.0f);
    shader->setFullTransform(RenderMath::FullScreenModel(mWidth, mHeight, false), glm::mat4(1.0f),
                             GetProjection(false));
    if (Mesh* quad = UnitQuad())
        quad->renderMesh();
    shader->remove();
    glEnable(GL_STENCIL_TEST);
    // Puts the usual factors back, since the multiplying ones would darken whatever is drawn next
    // without setting its own.
    AlphaBlending();
}

void QWRenderer::RenderPolymapLighting(unsigned sceneTexture, unsigned fanBufferID, unsigned maskBufferID) {
    RenderPolymapLighting(sceneTexture, fanBufferID, maskBufferID, CurrentPolymapData());
}

void QWRenderer::RenderPolymapLighting(unsigned sceneTexture, unsigned fanBufferID, unsigned maskBufferID,
                                       const PolymapLightData& polymap) {
    Shader* shader = BeginSamplingPass(Program::PolymapLighting, sceneTexture, Uniform::Samplers);
    if (!shader)
        return;

    // With either buffer missing both counts stay 0, and the pass still runs with the ambience
    // value.
    int lightMapCount = 0;
    int fanCount = 0;
    if (fanBufferID != 0 && maskBufferID != 0) {
        UploadStorage(fanBufferID, 0, polymap.screenRecords.data(), polymap.screenRecords.size());
        UploadStorage(maskBufferID, 1, polymap.lightMap.data(), polymap.lightMap.size());
        lightMapCount = static_cast<int>(polymap.lightMap.size());
        // The program reads no further than the records uploaded.
        fanCount = std::min(polymap.fanCount, static_cast<int>(polymap.screenRecords.size()));
    }
    shader->setInt(Uniform::PolymapVertCount, fanCount);
    shader->setInt(Uniform::LightmapVertCount, lightMapCount);
    shader->setFloat(Uniform::Ambience, polymap.ambience);
    DrawFullScreenMesh(*shader, true);
    shader->remove();
}

void QWRenderer::RenderPointLighting(unsigned sceneTexture) {
    Shader* shader = BeginSamplingPass(Program::PointLighting, sceneTexture, Uniform::Samplers);
    if (!shader)
        return;

    PointLightBuffer& buffer = PointLightBuffer::Instance();
    const std::size_t count = RenderMath::CopyPointLights(buffer.Mapped(), buffer.GetScreenLights());
    // The indexed binding is global GL state that other passes may change, so the buffer is bound
    // again for each draw.
    if (buffer.BufferID() != 0)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer.BufferID());
    shader->setInt(Uniform::LightCount, static_cast<int>(count));
    shader->setFloat(Uniform::Time, mTime);
    DrawFullScreenMesh(*shader, true);
    shader->remove();
}

void QWRenderer::RenderAA(unsigned texture) {
    Shader* shader = BeginSamplingPass(Program::Fxaa, texture, Uniform::Tex0);
    if (!shader)
        return;
    shader->setFloat(Uniform::RtW, static_cast<float>(mWidth));
    shader->setFloat(Uniform::RtH, static_cast<float>(mHeight));
    // Only the camera's position goes to this program; the camera matrix is left out by the false
    // passed below.
    if (Camera* camera = MainCamera()) {
        const glm::vec3 at = camera->GetTranslationVec3();
        shader->setVec4(Uniform::PosPos, glm::vec4(at.x, at.y, 1.0f, 1.0f));
    }
    DrawFullScreenMesh(*shader, false);
    shader->remove();
}

// Draws the texture only where the stencil does not hold 1, without altering the marks. The end
// call stands outside the if so that the stencil state is restored even when the program is
// missing.
void QWRenderer::RenderStencil(unsigned texture) {
    StartStencilRendering();
    AlphaBlending();
    if (Shader* shader = FindShader(Program::Stencil)) {
        shader->use();
        shader->setInt(Uniform::Texture0, 0);
        DrawFullScreen(*shader, false, texture, 0);
        shader->remove();
    }
    EndStencilRendering();
}

// GL state -------------------------------------------------------------------------------------

void QWRenderer::SetBlendMode(BlendMode mode) {
    if (mode == Alpha) {
        AlphaBlending();
    } else if (mode == Maximum) {
        // GL_MAX keeps the larger of source and target per channel and ignores the blend factors:
        // 0.3 drawn over 0.7 leaves 0.7.
        glBlendEquation(GL_MAX);
        glBlendFunc(GL_SRC_ALPHA, GL_CONSTANT_COLOR);
    }
}

void QWRenderer::InitGLSettings() {
    glEnable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A fragment that passes writes the reference value 1 wherever the stencil mask allows it;
    // scene draws block this with a zero mask.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
}

// glClear obeys the stencil mask and the scissor test. The stencil is cleared only while its mask
// is open, as EndStencilRendering leaves it, and a scissor left on would limit the clear to its
// box.
void QWRenderer::ClearRender() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Lets through only pixels whose stencil value is not 1 and blocks stencil writes. Pair it with
// EndStencilRendering, or later draws keep being masked.
void QWRenderer::StartStencilRendering() {
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilMask(0x00);
}

// Opens the mask and lets all fragments pass again, with the same stencil function that
// InitGLSettings sets.
void QWRenderer::EndStencilRendering() {
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
}

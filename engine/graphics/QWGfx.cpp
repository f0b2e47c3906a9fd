#include "graphics/QWGfx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "core/EventList.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/QWOptions.h"
#include "core/WindowPort.h"
#include "graphics/Camera.h"
#include "graphics/GLCall.h"
#include "graphics/PointLightBuffer.h"
#include "graphics/Polymap.h"
#include "graphics/QWCameraController.h"
#include "graphics/QWRenderer.h"
#include "graphics/RenderedWorld.h"
#include "graphics/RenderMath.h"
#include "graphics/SpriteSource.h"

namespace {

// Shared by the module's draw operations.
bool postFx = false;
bool drawDepth = false;
Camera* camera = nullptr;

constexpr int KeyJ = 74;
constexpr int KeyK = 75;
constexpr int KeyHome = 268;
constexpr int KeyF4 = 293;
constexpr int KeyF1 = 290;
constexpr int KeyF2 = 291;
constexpr int KeyPageDown = 267;

constexpr float kFixedLineLength = 69.0f;
constexpr float kBloom = 0.15f;
constexpr float kBrightCutoff = 0.5f;

bool DebugOn() {
    auto* options = QWEngine::Instance().Get<QWOptions>();
    return options != nullptr && options->debugOn;
}

QWRenderer* Renderer() { return QWEngine::Instance().Get<QWRenderer>(); }

Camera* MainCamera() {
    auto* cameras = QWEngine::Instance().Get<QWCameraController>();
    return cameras != nullptr ? cameras->GetMainCamera() : nullptr;
}

// The frame's drawable size in pixels; none without a context.
glm::ivec2 WindowSize() {
    glm::ivec2 size(0);
    if (WindowSystem::HasCurrentContext())
        WindowPort::FrameSize(size.x, size.y);
    return size;
}

void ClearDefaultFrameBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

} // namespace

const std::vector<std::string>& QWGfx::FrameBufferNames() {
    static const std::vector<std::string> names = {"sceneBuffer", "lightingBuffer", "blurVBuffer", "brightFilterBuffer",
                                                   "blurHBuffer"};
    return names;
}

void QWGfx::Init() {
    // The frame buffers wait for their first use: the window may still change its size before then
    // (maximised or full screen at start).

    Action<int>& pause = EventList::PauseGameEvent();
    Action<int>& resume = EventList::ResumeGameEvent();
    if (!pause.HasCallback("PauseVignette"))
        pause.SubscribeMethod<&QWGfx::PauseVignette>(this, "PauseVignette");
    if (!pause.HasCallback("PauseLighting"))
        pause.SubscribeMethod<&QWGfx::PauseLighting>(this, "PauseLighting");
    if (!resume.HasCallback("ResumeVignette"))
        resume.SubscribeMethod<&QWGfx::ResumeVignette>(this, "ResumeVignette");
    if (!resume.HasCallback("ResumeLighting"))
        resume.SubscribeMethod<&QWGfx::ResumeLighting>(this, "ResumeLighting");
}

void QWGfx::Update() {
    if (DebugOn() && Input::KeyReleased(KeyPageDown))
        mHideUI = !mHideUI;
    if (!mFrameBuffersMade) {
        MakeFrameBuffers();
        return;
    }
    const glm::ivec2 size = WindowSize();
    if (size.x != mWidth || size.y != mHeight)
        FollowWindowSize(size.x, size.y);
}

bool QWGfx::MakeFrameBuffers() {
    if (mFrameBuffersMade)
        return true;
    if (!glcall::HasContext())
        return false;
    const glm::ivec2 size = WindowSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    mWidth = size.x;
    mHeight = size.y;
    mFrameBuffersMade = true;
    return true;
}

void QWGfx::FollowWindowSize(int width, int height) {
    // A minimised window has no size: the buffers keep theirs until it comes back.
    if (width <= 0 || height <= 0)
        return;
    const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
    for (FrameBuffer& buffer : mFrameBuffers)
        if (buffer.GetID() != 0 && buffer.GetDimensions() != size)
            buffer.Resize(size);
    mWidth = width;
    mHeight = height;
}

QWGfx::~QWGfx() {
    EventList::PauseGameEvent().Unsubscribe("PauseVignette", this);
    EventList::PauseGameEvent().Unsubscribe("PauseLighting", this);
    EventList::ResumeGameEvent().Unsubscribe("ResumeVignette", this);
    EventList::ResumeGameEvent().Unsubscribe("ResumeLighting", this);
}

void QWGfx::Shutdown() {
    EventList::PauseGameEvent().Unsubscribe("PauseVignette");
    EventList::PauseGameEvent().Unsubscribe("PauseLighting");
    EventList::ResumeGameEvent().Unsubscribe("ResumeVignette");
    EventList::ResumeGameEvent().Unsubscribe("ResumeLighting");
}

namespace {
template <class Queue>
Queue& QueueOf(const RenderData& data, Queue& ui, Queue& transparent, Queue& scene) {
    return data.isUI ? ui : data.transparent ? transparent : scene;
}
} // namespace

void QWGfx::AddRenderCall(const RenderData& data) {
    QueueOf(data, mUIQueue, mTransparentQueue, mSceneQueue).Add(data.uiLayer, data);
}

void QWGfx::AddRenderCall(const RenderData& data, const Outline& outline) {
    QueueOf(data, mUIQueue, mTransparentQueue, mSceneQueue).Add(data.uiLayer, data, outline);
}

SpriteInstance* QWGfx::AddInstancedRenderCall(const RenderData& data, std::size_t count) {
    if (mInstances.size() < mInstanceCount + count)
        mInstances.resize(mInstanceCount + count);
    RenderData batch = data;
    batch.instanceFirst = mInstanceCount;
    batch.instanceCount = count;
    AddRenderCall(batch);
    SpriteInstance* records = mInstances.data() + mInstanceCount;
    mInstanceCount += count;
    return records;
}

const SpriteInstance* QWGfx::Instances(const RenderData& data) const {
    if (data.instanceCount == 0 || data.instanceFirst + data.instanceCount > mInstanceCount)
        return nullptr;
    return mInstances.data() + data.instanceFirst;
}

void QWGfx::AddLineRenderCall(const glm::vec4& start, glm::vec4& end, glm::vec4 color, float width, bool fixedLength) {
    mDebugLines.push_back(LineRenderData{start, end, color, width, fixedLength});
}

void QWGfx::AddDebugRenderCall(const glm::mat4& transform, ColliderType type, glm::vec4 color) {
    mDebugShapes.push_back(DebugShape{transform, type, color});
}

glm::mat4 QWGfx::CalculateLineTransform(const LineRenderData& line) {
    glm::vec4 d = line.end - line.start;
    float length = glm::length(d);
    if (line.fixedLength && length > 0.0f) {
        d = d / length * kFixedLineLength;
        length = kFixedLineLength;
    }
    // A fixed line without a direction stays a zero-length quad at its start.
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(length, line.width, 1.0f));
    const glm::mat4 rotate = glm::rotate(glm::mat4(1.0f), std::atan2(d.y, d.x), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::mat4 translate =
        glm::translate(glm::mat4(1.0f), glm::vec3(line.start.x + d.x * 0.5f, line.start.y + d.y * 0.5f, 0.0f));
    return translate * rotate * scale;
}

void QWGfx::BeginRender() {
    mSceneQueue.clear();
    mTransparentQueue.clear();
    mDebugShapes.clear();
    mDebugLines.clear();
    mUIQueue.clear();
    mInstanceCount = 0;
    // Lights of a frame whose point-light pass did not run (no polymap, lighting off, no context)
    // are dropped here, so the list never outgrows one frame.
    PointLightBuffer::Instance().Clear();
    // The scene buffer is cleared before the first draw into it, unless that draw paints all of it. The
    // lighting buffer is cleared when a light first draws into it: otherwise the lighting pass
    // overwrites all of it, or it is not used this frame. The window is cleared only when the combine
    // pass does not replace all of it.
    mSceneClearPending = CanDraw();
    mLightRendered = false;
}

void QWGfx::EndRender() {
    if (!CanDraw()) {
        HandleDebugKeys();
        return;
    }
    camera = MainCamera();
    QWRenderer* renderer = Renderer();

    // With a polymap the lighting passes draw into "lightingBuffer", which the combine pass then
    // reads; with lighting switched off the combine pass flips instead. A polymap without fans or
    // edges and a frame without point lights only dim the scene to the ambience: the combine pass
    // does that as it reads the scene.
    bool lightingPass = false;
    bool flip = false;
    float sceneLight = 1.0f;
    const RenderedWorld* world = RenderedWorld::slot.Get();
    Polymap* polymap = world != nullptr ? world->CurrentPolymap() : nullptr;
    const bool pointLights = polymap != nullptr && !PointLightBuffer::Instance().WorldLights().empty();
    if (polymap != nullptr) {
        const bool fans = !polymap->GetLightFans().empty() || !polymap->GetLightMap().empty();
        lightingPass = mRunLighting && (pointLights || fans || mLightRendered);
        if (!lightingPass) {
            flip = true;
            if (mRunLighting)
                sceneLight = std::clamp(polymap->mAmbience, 0.0f, 1.0f);
        }
    }

    // When nothing reads the scene buffer after the scene (no bloom, no lighting pass, and a combine
    // pass that would only scale the scene's colour), the scene is drawn straight into the window and
    // scaled there: the frame fills the screen once less and never leaves the window's target.
    // Anything drawn into the scene buffer earlier in the frame keeps the frame on the scene buffer.
    // The bloom key, read at the end of the frame, already gives this frame's combine pass the bloom.
    const bool bloom = postFx != (DebugOn() && Input::KeyPressed(KeyJ));
    mSceneInWindow = renderer != nullptr && mSceneClearPending && !postFx && !bloom && !lightingPass &&
                     renderer->mWidth == mWidth && renderer->mHeight == mHeight && renderer->CanShadeInPlace(mSettings);
    if (renderer != nullptr)
        renderer->SetSceneInWindow(mSceneInWindow);

    DrawQueue(mSceneQueue);
    DrawQueue(mTransparentQueue);
    SettleSceneClear(nullptr);

    // Nothing is drawn with the depth test: the depth buffer is not cleared again.
    glDisable(GL_DEPTH_TEST);

    for (const DebugShape& shape : mDebugShapes)
        DrawDebugShape(shape.transform, shape.type, shape.color);
    for (const LineRenderData& line : mDebugLines)
        DrawDebugShape(CalculateLineTransform(line), ColliderType::Square, line.color);

    if (postFx)
        ApplyPostFx();

    HandleDebugKeys();

    if (mSceneInWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer->RenderShade(mSettings, sceneLight);
        renderer->SetSceneInWindow(false);
        mSceneInWindow = false;
    } else {
        unsigned sceneTexture = Buffer(mLightRendered ? LightingBuffer : SceneBuffer).GetTextureID(0);
        const unsigned bloomTexture = postFx ? Buffer(BlurVBuffer).GetTextureID(0) : 0;
        if (lightingPass) {
            Buffer(LightingBuffer).BeginRender();
            if (renderer != nullptr) {
                renderer->RenderPolymapLighting(sceneTexture, polymap->FanBufferID(), polymap->MaskBufferID());
                if (pointLights)
                    renderer->RenderPointLighting(sceneTexture);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            sceneTexture = Buffer(LightingBuffer).GetTextureID(0);
        }

        const bool opaque = mSettings.alpha >= 1.0f;
        if (!opaque)
            ClearDefaultFrameBuffer();
        const bool combined =
            renderer != nullptr && renderer->RenderCombined(mSettings, sceneTexture, bloomTexture,
                                                            bloomTexture != 0 ? kBloom : 0.0f, flip, sceneLight);
        if (opaque && !combined)
            ClearDefaultFrameBuffer();
    }

    if (!mHideUI) {
        for (const auto& [key, data] : mUIQueue) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (camera != nullptr && renderer != nullptr)
                renderer->RenderScene(camera, drawDepth, data, true, true, mSettings.alpha);
        }
    }
}

void QWGfx::HandleDebugKeys() {
    if (!DebugOn())
        return;
    if (Input::KeyPressed(KeyJ))
        postFx = !postFx;
    if (Input::KeyPressed(KeyK))
        drawDepth = !drawDepth;
    if (Input::KeyPressed(KeyHome))
        mDebugDraw = !mDebugDraw;
    if (Input::KeyPressed(KeyF4))
        mPathfinderDebugDraw = !mPathfinderDebugDraw;
    if (Input::KeyPressed(KeyF1))
        mVelocityDebugDraw = !mVelocityDebugDraw;
    if (Input::KeyPressed(KeyF2))
        mSightDebugDraw = !mSightDebugDraw;
}

// Outside a frame the camera of the last frame may be gone: take the main camera as it is now.
void QWGfx::Render(const RenderData& data) {
    if (!CanDraw())
        return;
    camera = MainCamera();
    DrawQueued(data);
}

void QWGfx::RenderDebug(glm::mat4 transform, ColliderType type, glm::vec4 color) {
    if (!CanDraw())
        return;
    camera = MainCamera();
    DrawDebugShape(transform, type, color);
}

void QWGfx::SettleSceneClear(const RenderData* first) {
    if (!mSceneClearPending)
        return;
    mSceneClearPending = false;
    QWRenderer* renderer = Renderer();
    // The renderer places the draw in a view of its own size: only then does it say where the draw lands.
    const bool sameView = renderer != nullptr && renderer->mWidth == mWidth && renderer->mHeight == mHeight;
    const glm::ivec4 painted = sameView && first != nullptr ? renderer->OpaquelyPainted(camera, *first) : glm::ivec4(0);
    if (painted == glm::ivec4(0, 0, mWidth, mHeight))
        return;
    BindSceneTarget();
    QWRenderer::ClearColourAround(painted, glm::ivec2(mWidth, mHeight));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void QWGfx::BindSceneTarget() {
    if (mSceneInWindow)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else
        Buffer(SceneBuffer).BeginRender();
}

void QWGfx::DrawQueued(const RenderData& data) {
    SettleSceneClear(&data);
    BindSceneTarget();
    if (QWRenderer* renderer = Renderer(); renderer != nullptr && camera != nullptr) {
        if (data.instanceCount != 0)
            renderer->RenderSceneInstances(camera, drawDepth, data, Instances(data), 1.0f);
        else if (data.lit)
            renderer->RenderSceneWithLights(camera, drawDepth, data, false, false, 1.0f);
        else
            renderer->RenderScene(camera, drawDepth, data, false, false, 1.0f);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {

// A single sprite that the batch program draws as the default program would.
bool Batchable(const RenderData& data) {
    return data.instanceCount == 0 && !data.lit && !data.outline.enabled && data.shader.empty() &&
           data.mesh != nullptr && data.spriteSource != nullptr;
}

// Drawn in the same batch as `first`: the same sheet, quad and depth.
bool SameBatch(const RenderData& first, const RenderData& data) {
    return Batchable(data) && data.spriteSource == first.spriteSource && data.mesh == first.mesh &&
           data.drawOrder == first.drawOrder && data.depthOffset == first.depthOffset;
}

} // namespace

void QWGfx::PlanShownRows(const RenderQueue& queue) {
    mShownRows.assign(queue.size(), ShownRows::All());
    QWRenderer* renderer = Renderer();
    if (renderer == nullptr || camera == nullptr || renderer->mWidth != mWidth || renderer->mHeight != mHeight)
        return;
    // The rows painted over so far, walking back from the last draw: sorted, apart and not touching.
    mHiddenRows.clear();
    for (std::size_t i = queue.size(); i-- > 0;) {
        // The runs between the hidden rows; past the most kept, the last run reaches to the top.
        ShownRows& shown = mShownRows[i];
        shown.count = 0;
        int from = 0;
        for (std::size_t h = 0; h <= mHiddenRows.size(); ++h) {
            const glm::ivec2 run(from, h < mHiddenRows.size() ? mHiddenRows[h].x : mHeight);
            if (h < mHiddenRows.size())
                from = mHiddenRows[h].y;
            if (run.x >= run.y)
                continue;
            if (shown.count == ShownRows::kMostRuns)
                shown.runs[ShownRows::kMostRuns - 1].y = run.y;
            else
                shown.runs[static_cast<std::size_t>(shown.count++)] = run;
        }
        const glm::ivec2 band = renderer->OpaqueRows(camera, queue.begin()[static_cast<std::ptrdiff_t>(i)].second);
        if (band.x >= band.y)
            continue;
        // Merge the band with the rows it meets.
        glm::ivec2 merged = band;
        std::size_t kept = 0;
        for (const glm::ivec2& hidden : mHiddenRows) {
            if (hidden.y < merged.x || hidden.x > merged.y)
                mHiddenRows[kept++] = hidden;
            else
                merged = glm::ivec2(std::min(merged.x, hidden.x), std::max(merged.y, hidden.y));
        }
        mHiddenRows.resize(kept);
        mHiddenRows.insert(std::upper_bound(mHiddenRows.begin(), mHiddenRows.end(), merged,
                                            [](const glm::ivec2& a, const glm::ivec2& b) { return a.x < b.x; }),
                           merged);
    }
}

void QWGfx::DrawQueue(const RenderQueue& queue) {
    PlanShownRows(queue);
    QWRenderer* renderer = Renderer();
    std::size_t index = 0;
    for (auto at = queue.begin(); at != queue.end();) {
        const RenderData& first = at->second;
        auto next = at;
        ++next;
        std::size_t count = 1;
        if (Batchable(first))
            for (; next != queue.end() && SameBatch(first, next->second); ++next)
                ++count;
        // A batch shows wherever its last sprite does: nothing paints over that one sooner.
        index += count;
        if (renderer != nullptr)
            renderer->SetShownRows(mShownRows[index - 1]);
        if (count == 1) {
            DrawQueued(first);
            at = next;
            continue;
        }
        // A run of sprites of one sheet: one draw.
        if (mBatchRecords.size() < count)
            mBatchRecords.resize(count);
        const SpriteSource& sheet = *first.spriteSource;
        for (std::size_t i = 0; at != next; ++at, ++i) {
            const RenderData& data = at->second;
            mBatchRecords[i].model = data.model;
            mBatchRecords[i].tint = data.tint;
            mBatchRecords[i].frameOffset = RenderMath::FrameOffset(sheet.GetCols(), sheet.GetRows(), data.frame);
        }
        SettleSceneClear(nullptr);
        BindSceneTarget();
        if (renderer != nullptr && camera != nullptr)
            renderer->RenderSceneInstances(camera, drawDepth, first, mBatchRecords.data(), count, 1.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (renderer != nullptr)
        renderer->ShowAllRows();
}

void QWGfx::DrawDebugShape(glm::mat4 transform, ColliderType type, glm::vec4 color) {
    SettleSceneClear(nullptr);
    BindSceneTarget();
    if (QWRenderer* renderer = Renderer(); renderer != nullptr && camera != nullptr)
        renderer->RenderDebug(camera, transform, type, color);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void QWGfx::ApplyPostFx() {
    QWRenderer* renderer = Renderer();
    if (renderer == nullptr)
        return;
    if (!CanDraw())
        return;
    auto pass = [&](BufferId target, auto draw) {
        FrameBuffer& buffer = Buffer(target);
        buffer.ClearRender();
        buffer.BeginRender();
        draw();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };
    auto texture = [&](BufferId id) { return Buffer(id).GetTextureID(0); };
    const unsigned source = texture(mLightRendered ? LightingBuffer : SceneBuffer);
    pass(BrightFilterBuffer, [&] { renderer->RenderBrightFilter(source, kBrightCutoff); });
    pass(BlurHBuffer, [&] { renderer->RenderBlur(texture(BrightFilterBuffer), true); });
    pass(BlurVBuffer, [&] { renderer->RenderBlur(texture(BlurHBuffer), false); });
    pass(BlurHBuffer, [&] { renderer->RenderBlur(texture(BlurVBuffer), true); });
    pass(BlurVBuffer, [&] { renderer->RenderBlur(texture(BlurHBuffer), false); });
}

// The three draws below may run outside a frame: they take the main camera as it is now, never one
// that has gone away since the last frame.
void QWGfx::RenderToMainFramebuffer(const RenderData& data, bool ui) {
    if (!CanDraw())
        return;
    camera = MainCamera();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (QWRenderer* renderer = Renderer(); renderer != nullptr && camera != nullptr)
        renderer->RenderScene(camera, drawDepth, data, true, ui, mSettings.alpha);
}

void QWGfx::RenderOutline(const SpriteSource* spriteSource, const Mesh* mesh, const glm::mat4& model, const int& frame,
                          const glm::vec4& tint, const DrawOrder& drawOrder, const std::pair<glm::vec4, float>& outline,
                          bool drawOnTop, const bool&) {
    if (!CanDraw())
        return;
    camera = MainCamera();
    SettleSceneClear(nullptr);
    Buffer(SceneBuffer).BeginRender();
    if (QWRenderer* renderer = Renderer(); renderer != nullptr && camera != nullptr)
        renderer->RenderOutline(camera, spriteSource, mesh, model, frame, tint, drawOrder, outline, drawOnTop,
                                drawDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void QWGfx::RenderLight(glm::vec2 position, float radius, float ambience, glm::vec4 color) {
    if (!CanDraw())
        return;
    SettleSceneClear(nullptr);
    if (!mLightRendered)
        Buffer(LightingBuffer).ClearRender();
    mLightRendered = true;
    camera = MainCamera();
    Buffer(LightingBuffer).BeginRender();
    if (QWRenderer* renderer = Renderer(); renderer != nullptr && camera != nullptr)
        renderer->RenderLighting(camera, position, radius, Buffer(SceneBuffer).GetTextureID(0), ambience, color);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void QWGfx::FrameBufferBeginRender(std::string name) { NamedBuffer(name).BeginRender(); }

void QWGfx::FrameBufferEndRender(std::string name) {
    (void)NamedBuffer(name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FrameBuffer& QWGfx::NamedBuffer(const std::string& name) {
    const std::vector<std::string>& names = FrameBufferNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name && MakeFrameBuffers()) {
            if (i == SceneBuffer)
                SettleSceneClear(nullptr);
            return Buffer(static_cast<BufferId>(i));
        }
    throw std::out_of_range("no frame buffer \"" + name + "\"");
}

void QWGfx::CheckError() {
    const GLenum error = glGetError();
    if (error != 0)
        Log::Line() << "Error: " << error;
}

FrameBuffer& QWGfx::Buffer(BufferId id) {
    FrameBuffer& buffer = mFrameBuffers[id];
    if (buffer.GetID() != 0 || !mFrameBuffersMade)
        return buffer;
    // Made in the middle of a pass, perhaps: what the pass has bound stays bound.
    GLint target = 0;
    GLint texture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    buffer = FrameBuffer(mWidth, mHeight, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    return buffer;
}

bool QWGfx::CanDraw() { return MakeFrameBuffers() && glcall::HasContext(); }

GLFWwindow* QWGfx::InitWindow(QWSysInitInfo*) { return WindowSystem::CurrentWindow(); }

const FrameBuffer* QWGfx::GetFrameBuffer(const std::string& name) {
    const std::vector<std::string>& names = FrameBufferNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            if (!MakeFrameBuffers())
                return nullptr;
            // Whoever takes the scene buffer sees this frame's, cleared or not.
            if (i == SceneBuffer)
                SettleSceneClear(nullptr);
            return &Buffer(static_cast<BufferId>(i));
        }
    return nullptr;
}

void QWGfx::PauseVignette(int) {
    mSavedVignette = mSettings.vignette;
    mSettings.vignette = 0.0f;
}

void QWGfx::ResumeVignette(int) { mSettings.vignette = mSavedVignette; }

void QWGfx::PauseLighting(int) { mRunLighting = false; }

void QWGfx::ResumeLighting(int) {
    if (!mLightingOff)
        mRunLighting = true;
}

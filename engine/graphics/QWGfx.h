#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/Module.h"
#include "graphics/FrameBuffer.h"
#include "graphics/RenderData.h"
#include "graphics/SpriteFill.h"
#include "platform/WindowSystem.h"

class Mesh;
class SpriteSource;

// The graphics module: owns the frame buffers of the frame, collects a frame's draw requests in
// three ordered queues and two debug lists, and draws them at the end of the world step: the scene
// into "sceneBuffer", the optional bloom chain, the lighting pass, the combine pass to the screen,
// then the UI queue. The frame buffers are made once, at the window's size when the first frame
// (or the first caller) needs them, and follow the window's size from then on.
class QWGfx : public Module {
public:
    QWGfx() = default;
    QWGfx(const QWGfx&) = default;
    QWGfx& operator=(const QWGfx&) = default;
    ~QWGfx() override;

    static std::string_view Name() { return "Graphics"; }

    void Init() override;
    void Update() override;
    void Shutdown() override;

    void BeginRender();
    void EndRender();

    void AddRenderCall(const RenderData& data);
    // Queues `data` with `outline` as its outline: a caller that keeps its outline list copies it
    // straight into the queue's storage, not through a RenderData of its own.
    void AddRenderCall(const RenderData& data, const Outline& outline);
    // Queues `data` as a batch of `count` sprites drawn in one instanced draw and gives the batch's
    // instance records to fill, valid until the next batch is queued. The records are kept for the
    // frame; their storage is reused, so once a frame's worth exists, queueing allocates nothing.
    SpriteInstance* AddInstancedRenderCall(const RenderData& data, std::size_t count);
    // The instance records of a queued batch; null for a single draw.
    const SpriteInstance* Instances(const RenderData& data) const;
    void AddLineRenderCall(const glm::vec4& start, glm::vec4& end, glm::vec4 color, float width, bool fixedLength);
    void AddDebugRenderCall(const glm::mat4& transform, ColliderType type, glm::vec4 color);

    RenderSettings& GetRenderSettings() { return mSettings; }
    void SetChromaticAbberationValue(float value) { mSettings.chromaticAberration = value; }
    void SetDesaturationValue(float value) { mSettings.desaturation = value; }
    void SetVignetteValue(float value) { mSettings.vignette = value; }
    void SetVignetteColor(glm::vec3 color) { mSettings.vignetteColor = color; }
    float GetVignetteValue() const { return mSettings.vignette; }
    void SetRunLighting(bool run) { mRunLighting = run; }
    bool GetRunLighting() const { return mRunLighting; }
    bool& LightingOff() { return mLightingOff; }

    bool DebugDrawEnabled() const { return mDebugDraw; }
    bool UIHidden() const { return mHideUI; }
    bool VelocityDebugDrawEnabled() const { return mVelocityDebugDraw; }
    bool SightDebugDrawEnabled() const { return mSightDebugDraw; }
    bool PathfinderDebugDrawEnabled() const { return mPathfinderDebugDraw; }

    void PauseVignette(int);
    void PauseLighting(int);
    void ResumeVignette(int);
    void ResumeLighting(int);

    void Render(const RenderData& data);
    void RenderDebug(glm::mat4 transform, ColliderType type, glm::vec4 color);
    void ApplyPostFx();
    void RenderToMainFramebuffer(const RenderData& data, bool ui);
    void RenderOutline(const SpriteSource* spriteSource, const Mesh* mesh, const glm::mat4& model, const int& frame,
                       const glm::vec4& tint, const DrawOrder& drawOrder, const std::pair<glm::vec4, float>& outline,
                       bool drawOnTop, const bool& unused);
    void RenderLight(glm::vec2 position, float radius, float ambience, glm::vec4 color);
    // Throws std::out_of_range for a name that is not one of the frame buffers, or when there are
    // none (no context).
    void FrameBufferBeginRender(std::string name);
    void FrameBufferEndRender(std::string name);
    void CheckError();
    GLFWwindow* InitWindow(QWSysInitInfo*);

    // The model matrix of a unit quad stretched along the line.
    static glm::mat4 CalculateLineTransform(const LineRenderData& line);

    const RenderQueue& SceneQueue() const { return mSceneQueue; }
    const RenderQueue& TransparentQueue() const { return mTransparentQueue; }
    const RenderQueue& UIQueue() const { return mUIQueue; }
    const std::vector<LineRenderData>& DebugLines() const { return mDebugLines; }
    const std::vector<DebugShape>& DebugShapes() const { return mDebugShapes; }
    // Null when the name is not one of the frame buffers, or when there are none (no context).
    const FrameBuffer* GetFrameBuffer(const std::string& name);

    // The names of the frame buffers, in the order Init creates them.
    static const std::vector<std::string>& FrameBufferNames();

private:
    // The frame buffers, in the order of FrameBufferNames().
    enum BufferId : unsigned char {
        SceneBuffer,
        LightingBuffer,
        BlurVBuffer,
        BrightFilterBuffer,
        BlurHBuffer,
        kBufferCount
    };

    // A context is current and the frame buffers exist (they are made here on first need). Without
    // them the frame and the draws do nothing, as meshes do without a context.
    bool CanDraw();
    // Makes the frame buffers at the frame's size, once; false without a context or a size.
    bool MakeFrameBuffers();
    // The scene buffer's clear for this frame, made before anything draws into it or reads it; the
    // pixels that `first`, the first draw into it, paints opaquely are left (nothing of the last frame
    // shows there).
    void SettleSceneClear(const RenderData* first);
    // Binds where the scene draws go this frame: the scene buffer, or the window.
    void BindSceneTarget();
    // Draw with the camera EndRender took for this frame.
    void DrawQueued(const RenderData& data);
    // The queue in its order; a run of single sprites of one sheet, quad and depth in one draw. Each
    // draw touches only the rows that no later draw of the queue paints over opaquely (a level's far
    // backdrop is not drawn where the nearer ones hide it).
    void DrawQueue(const RenderQueue& queue);
    // Fills mShownRows for the entries of `queue`, in its order.
    void PlanShownRows(const RenderQueue& queue);
    void DrawDebugShape(glm::mat4 transform, ColliderType type, glm::vec4 color);
    // The frame buffer, made at the window's size when it is first used: a frame drawn straight into
    // the window needs none, and the first frame waits for none of them.
    FrameBuffer& Buffer(BufferId id);
    // The named frame buffer; throws std::out_of_range for another name or when there are none.
    FrameBuffer& NamedBuffer(const std::string& name);
    void HandleDebugKeys();
    // Resizes every frame buffer whose size differs.
    void FollowWindowSize(int width, int height);

    bool mLightingOff = false;
    RenderQueue mSceneQueue;
    RenderQueue mTransparentQueue;
    std::vector<LineRenderData> mDebugLines;
    std::vector<DebugShape> mDebugShapes;
    RenderQueue mUIQueue;
    // Instance records of this frame's batches; the first mInstanceCount are in use.
    std::vector<SpriteInstance> mInstances;
    std::size_t mInstanceCount = 0;
    // The records of the batch being drawn; the storage is kept.
    std::vector<SpriteInstance> mBatchRecords;
    // Per entry of the queue being drawn, the rows of the target it may show in (from the bottom, one
    // past); and the rows painted over by the draws after the one planned. The storage is kept.
    std::vector<ShownRows> mShownRows;
    std::vector<glm::ivec2> mHiddenRows;
    bool mDebugDraw = false;
    bool mVelocityDebugDraw = false;
    bool mSightDebugDraw = false;
    bool mPathfinderDebugDraw = false;
    bool mLightRendered = false;
    // The frame began and nothing has drawn into the scene buffer yet.
    bool mSceneClearPending = false;
    // This frame's scene goes straight into the window (see EndRender).
    bool mSceneInWindow = false;
    std::array<FrameBuffer, kBufferCount> mFrameBuffers;
    bool mFrameBuffersMade = false;
    int mWidth = 0;
    int mHeight = 0;
    RenderSettings mSettings;
    bool mRunLighting = true;
    bool mHideUI = false;
    float mSavedVignette = 0.0f;
};

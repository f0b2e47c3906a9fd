#include "game/camera/BehaviourCamera.h"

#include <algorithm>
#include <cmath>

#include "core/QWControllerInput.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Owner.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/QWCutsceneManager.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/CameraHandler.h"
#include "world/Physics.h"

namespace {

constexpr float kBossPan = 0.95f;
constexpr float kBossZoomPerDistanceSquared = 0.000003f;
constexpr float kPityZoomPerDistanceSquared = 0.00005f;
constexpr float kPityMinDistanceSquared = 1000.0f;
constexpr float kPityZoomRate = 0.7f;
constexpr float kMinZoom = 0.3f, kMaxZoom = 0.8f;
constexpr float kTriggerPan = 0.02f;
constexpr float kTriggerZoom = 0.4f;
constexpr float kRecenterPan = 0.05f;
constexpr float kRecenteredDistanceSquared = 100.0f;
constexpr float kMaxLagDistance = 800.0f;
constexpr float kLagPerUnit = 0.001f;
constexpr float kLookAheadX = 0.002f;
constexpr float kLookAheadY = 0.01f;
constexpr float kStickX = 2.0f;
constexpr float kStickY = 100.0f;
constexpr float kVerticalShare = 0.02f;
constexpr float kZoomEase = 0.05f;

float Lerp(float a, float b, float t) { return a + t * (b - a); }

} // namespace

// The camera and target at the start of the frame.
struct BehaviourCamera::Frame {
    float cx, cy, zx, zy;
    float tx, ty;
    vector2D velocity;
};

void BehaviourCamera::onUpdate(float dt) {
    ECS* ecs = ParentECS();
    auto* handler = FindComponent<CameraHandler>();
    if (ecs == nullptr || handler == nullptr)
        return;
    unsigned target = ID();
    if (auto* owner = FindComponent<Owner>(); owner != nullptr && owner->GetOwnerID() != 0)
        target = owner->GetOwnerID();
    auto* targetTransform = BehaviourSupport::Find<Transform>(*ecs, target);
    if (targetTransform == nullptr)
        return;
    auto* targetPhysics = BehaviourSupport::Find<Physics>(*ecs, target);

    Camera& camera = handler->GetCamera();
    const glm::vec3 position = camera.GetTranslationVec3();
    const glm::mat2 zoom = camera.GetZoomMat2();
    const vector2D& t = targetTransform->Translation();
    const Frame frame{position.x, position.y, zoom[0][0], zoom[1][1], t.x, t.y,
                      targetPhysics != nullptr ? targetPhysics->Velocity() : vector2D()};

    auto* player = BehaviourSupport::Find<BehaviourPlayer>(*ecs, mPlayer.Find(*ecs));
    const bool triggered = player != nullptr && player->CameraTriggered();
    auto* boss = BehaviourSupport::Find<Transform>(*ecs, mBoss.Find(*ecs));

    if (triggered) {
        player->ClearCameraTrigger();
        const vector2D& p = player->CameraTriggerPosition();
        PanToTrigger(camera, frame, p.x, p.y);
    } else if (boss != nullptr) {
        FrameBoss(camera, frame, boss->Translation().x, boss->Translation().y, dt);
    } else {
        Follow(camera, frame, handler->Zoom().x);
    }
}

void BehaviourCamera::FrameBoss(Camera& camera, const Frame& f, float bx, float by, float dt) {
    const float dx = f.tx - bx, dy = f.ty - by;
    const float d2 = dx * dx + dy * dy;
    auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    const bool pity = cutscenes != nullptr && cutscenes->CurrentCutsceneName() == "BossPity";
    if (pity && cutscenes->PausedDuringCutscene())
        return;
    camera.SetTranslationXY(f.cx + ((f.tx + bx) / 2.0f - f.cx) * kBossPan, f.cy + ((f.ty + by) / 2.0f - f.cy) * kBossPan);
    float z = 0.0f;
    if (pity)
        z = Lerp((f.zx + f.zy) / 2.0f, std::max(d2, kPityMinDistanceSquared) * kPityZoomPerDistanceSquared,
                 dt * kPityZoomRate);
    else
        z = d2 * kBossZoomPerDistanceSquared;
    z = std::clamp(z, kMinZoom, kMaxZoom);
    camera.SetZoomXY(z, z);
}

void BehaviourCamera::PanToTrigger(Camera& camera, const Frame& f, float px, float py) {
    mRecentering = true;
    camera.SetTranslationXY(f.cx + ((f.tx + px) / 2.0f - f.cx) * kTriggerPan,
                            f.cy + ((f.ty + py) / 2.0f - f.cy) * kTriggerPan);
    camera.SetZoomXY(f.zx + (kTriggerZoom - f.zx) * kTriggerPan, f.zy + (kTriggerZoom - f.zy) * kTriggerPan);
}

void BehaviourCamera::Follow(Camera& camera, const Frame& f, float configuredZoom) {
    float x = 0.0f, y = 0.0f;
    if (mRecentering) {
        x = f.cx + (f.tx - f.cx) * kRecenterPan;
        y = f.cy + (f.ty - f.cy) * kRecenterPan;
        if ((x - f.tx) * (x - f.tx) + (y - f.ty) * (y - f.ty) <= kRecenteredDistanceSquared)
            mRecentering = false;
    } else {
        const float distance = std::hypot(f.tx - f.cx, f.ty - f.cy);
        const float k = std::min(distance, kMaxLagDistance) * kLagPerUnit;
        x = f.cx + (f.tx - f.cx) * k;
        y = f.cy + (f.ty - f.cy) * k;
    }
    float dy = 0.0f;
    if (!f.velocity.Zero() && !(x == f.tx && y == f.ty)) {
        x += f.velocity.x * kLookAheadX;
        dy = f.velocity.y * kLookAheadY;
    } else {
        x += QWControllerInput::AxisValue(2) * kStickX;
        dy = QWControllerInput::AxisValue(3) * kStickY;
    }
    camera.SetTranslationXY(x, y + kVerticalShare * dy);
    camera.SetZoomXY(f.zx + (configuredZoom - f.zx) * kZoomEase, f.zy + (configuredZoom - f.zy) * kZoomEase);
}

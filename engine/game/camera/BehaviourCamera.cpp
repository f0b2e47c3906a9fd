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
#include "game/boss/BehaviourFireVolley.h"
#include "game/boss/BehaviourVoidBlast.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animator.h"
#include "graphics/CameraHandler.h"
#include "ui/TextManager.h"
#include "world/Physics.h"

namespace {

constexpr float kBossPan = 0.95f;
// The world seen at zoom 1, whatever the window's size (the camera module's base zoom scales it).
constexpr float kViewWidth = 1920.0f;
constexpr float kViewHeight = 1080.0f;
// The boss fight keeps both fighters in view: this much room beside each of them, the lower one's
// centre this share of the view above the bottom edge (clear of the hotbar) and the higher one's this
// share below the top edge (clear of the health bars), never closer than the level's own zoom and at
// most this far pulled back.
constexpr float kFightSideRoom = 400.0f;
constexpr float kFightLeastSideRoom = 128.0f;
constexpr float kFightBelowShare = 0.3f;
constexpr float kFightAboveShare = 0.25f;
constexpr float kFightMostPullBack = 1.6f;
constexpr float kTriggerPan = 0.02f;
// A camera trigger pulls the view back a little, so that the platforms around it stay in view.
constexpr float kTriggerPullBack = 1.15f;
constexpr float kRecenterPan = 0.05f;
constexpr float kRecenteredDistanceSquared = 100.0f;
constexpr float kMaxLagDistance = 800.0f;
constexpr float kLagPerUnit = 0.001f;
constexpr float kLookAheadX = 0.002f;
constexpr float kLookAheadY = 0.01f;
constexpr float kStickX = 2.0f;
constexpr float kStickY = 100.0f;
constexpr float kVerticalShare = 0.02f;
// Seconds a zoom change takes to settle, starting and ending slowly, at any frame rate.
constexpr float kZoomSmoothTime = 0.6f;

// A critically damped spring from `current` towards `target`; `speed` carries its velocity between
// frames. Without time passing nothing moves.
float SmoothTowards(float current, float target, float& speed, float dt) {
    if (!(dt > 0.0f))
        return current;
    const float omega = 2.0f / kZoomSmoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float pull = (speed + omega * change) * dt;
    speed = (speed - omega * pull) * decay;
    return target + (change + pull) * decay;
}

// The zoom at which two points `dx` and `dy` apart fit the fight's frame with `side` units beside each
// and the shares of the view above and below them.
float FightZoom(float dx, float dy, float side) {
    const float across = (std::abs(dx) + 2.0f * side) / kViewWidth;
    const float upright = std::abs(dy) / ((1.0f - kFightBelowShare - kFightAboveShare) * kViewHeight);
    return std::max(across, upright);
}

// Every fire volley and void blast flying at the hero (not bursting yet), whole, widens the span.
template <class Spell>
void TakeSpells(ECS& ecs, BehaviourCamera::Span& span) {
    auto* spells = ecs.FindComponentManager<Spell>();
    auto* transforms = ecs.FindComponentManager<Transform>();
    if (spells == nullptr || transforms == nullptr)
        return;
    auto* animators = ecs.FindComponentManager<Animator>();
    spells->ForEachId([&](unsigned id) {
        if (ecs.EntityIsDestroyed(id))
            return;
        const Animator* animator = animators != nullptr ? animators->Find(id) : nullptr;
        const Transform* at = transforms->Find(id);
        if (at == nullptr || (animator != nullptr && BehaviourBossAbility::Dying(*animator)))
            return;
        const vector2D& p = at->GetTranslation();
        const float halfWidth = std::abs(at->GetScale().x) / 2.0f, halfHeight = std::abs(at->GetScale().y) / 2.0f;
        span.Take(p.x - halfWidth, p.y - halfHeight);
        span.Take(p.x + halfWidth, p.y + halfHeight);
    });
}

// The boss's words, whole, widen the span: the view keeps them clear of the HUD as it keeps the boss.
void TakeSpeech(const TextManager* speech, const Transform& at, BehaviourCamera::Span& span) {
    glm::vec2 low, high;
    if (speech == nullptr || !speech->ShownBox(at, low, high))
        return;
    span.Take(low.x, low.y);
    span.Take(high.x, high.y);
}

} // namespace

void BehaviourCamera::Span::Take(float x, float y) {
    left = std::min(left, x);
    right = std::max(right, x);
    low = std::min(low, y);
    high = std::max(high, y);
}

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
    const Frame frame{position.x,
                      position.y,
                      zoom[0][0],
                      zoom[1][1],
                      t.x,
                      t.y,
                      targetPhysics != nullptr ? targetPhysics->Velocity() : vector2D()};

    auto* player = BehaviourSupport::Find<BehaviourPlayer>(*ecs, mPlayer.Find(*ecs));
    const bool triggered = player != nullptr && player->CameraTriggered();
    const unsigned bossId = mBoss.Find(*ecs);
    auto* boss = BehaviourSupport::Find<Transform>(*ecs, bossId);
    // The level's own zoom; a handler configured with none (or a negative one) keeps the full view.
    const float levelZoom = handler->Zoom().x > 0.0f ? handler->Zoom().x : 1.0f;

    if (triggered) {
        player->ClearCameraTrigger();
        const vector2D& p = player->CameraTriggerPosition();
        PanToTrigger(camera, frame, p.x, p.y);
        EaseZoom(camera, frame, levelZoom * kTriggerPullBack, dt);
    } else if (boss != nullptr) {
        // The hero, the boss, what the boss says and the spells on their way to the hero.
        Span span{t.x, t.x, t.y, t.y};
        span.Take(boss->Translation().x, boss->Translation().y);
        TakeSpeech(BehaviourSupport::Find<TextManager>(*ecs, bossId), *boss, span);
        TakeSpells<BehaviourFireVolley>(*ecs, span);
        TakeSpells<BehaviourVoidBlast>(*ecs, span);
        FrameBoss(camera, frame, span, levelZoom, dt);
    } else {
        Follow(camera, frame);
        EaseZoom(camera, frame, levelZoom, dt);
    }
}

void BehaviourCamera::FrameBoss(Camera& camera, const Frame& f, const Span& span, float levelZoom, float dt) {
    auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    const bool pity = cutscenes != nullptr && cutscenes->CurrentCutsceneName() == "BossPity";
    if (pity && cutscenes->PausedDuringCutscene())
        return;
    const float x = f.cx + ((span.left + span.right) / 2.0f - f.cx) * kBossPan;
    const float dx = span.right - span.left, dy = span.high - span.low;
    const float farthest = kFightMostPullBack * levelZoom;
    const float wanted = std::clamp(FightZoom(dx, dy, kFightSideRoom), levelZoom, farthest);
    float z = SmoothTowards((f.zx + f.zy) / 2.0f, wanted, mZoomSpeed, dt);
    // Eased, but never so close that a fighter or a spell leaves the view this frame (a respawn far
    // away cuts).
    const float reach = std::max(std::abs(span.left - x), std::abs(span.right - x)) + kFightLeastSideRoom;
    const float least = std::min(std::max(FightZoom(0.0f, dy, 0.0f), reach / (kViewWidth / 2.0f)), farthest);
    if (z < least) {
        z = least;
        mZoomSpeed = 0.0f;
    }
    camera.SetZoomXY(z, z);
    const float goalY = span.low + (0.5f - kFightBelowShare) * kViewHeight * z;
    camera.SetTranslationXY(x, f.cy + (goalY - f.cy) * kBossPan);
}

void BehaviourCamera::PanToTrigger(Camera& camera, const Frame& f, float px, float py) {
    mRecentering = true;
    camera.SetTranslationXY(f.cx + ((f.tx + px) / 2.0f - f.cx) * kTriggerPan,
                            f.cy + ((f.ty + py) / 2.0f - f.cy) * kTriggerPan);
}

void BehaviourCamera::EaseZoom(Camera& camera, const Frame& f, float target, float dt) {
    const float z = SmoothTowards((f.zx + f.zy) / 2.0f, target, mZoomSpeed, dt);
    camera.SetZoomXY(z, z);
}

void BehaviourCamera::Follow(Camera& camera, const Frame& f) {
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
}

/*
 * Chooses, frame by frame, how the marker looks from two inputs: the reached flag kept by the
 * checkpoint module and the player's offset from the marker. A wisp contact in OnCollide and the
 * player's passage in onUpdate both end in Light, which sets the flag first and then starts the
 * effects. From the next update on, the flag sends onUpdate into its lit half, which keeps the
 * used look and releases the wisp once the animation is done.
 */
#include "game/level/BehaviourCheckpoint.h"

#include <cmath>

#include "audio/QWSound.h"
#include "core/QWEngine.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ability/BehaviourWisp.h"
#include "game/QWCheckpointManager.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"
#include "particles/ParticleEmitter.h"
#include "scene/QWEntityFactory.h"
#include "world/ColliderInteractive.h"
#include "world/MapFault.h"

namespace {

constexpr std::string_view kUsed = "Used";
constexpr float kEyeRaise = 30.0f;
constexpr std::string_view kEyes[] = {"CheckpointEyeRightVFX", "CheckpointEyeLeftVFX"};

QWCheckpointManager* Checkpoints() { return QWEngine::Instance().Get<QWCheckpointManager>(); }

template <class T>
T* Find(ECS& ecs, unsigned id) {
    auto* manager = ecs.FindComponentManager<T>();
    return manager != nullptr ? manager->Find(id) : nullptr;
}

} // namespace

void BehaviourCheckpoint::Report(std::string_view what) { ReportMapFaultOnce(mFaultReported, Name(), ID(), what); }

void BehaviourCheckpoint::Init() {
    SubscribeEvent();
    QWCheckpointManager* checkpoints = Checkpoints();
    // An entity the module already holds is not added twice. The number passed is the count so
    // far: with three checkpoints held, this one is added as number 3.
    if (checkpoints != nullptr && !checkpoints->HoldsEntity(ID()))
        checkpoints->AddCheckpoint(static_cast<int>(checkpoints->Checkpoints().size()), *this);
}

void BehaviourCheckpoint::Write(PrettyWriter& writer) const {
    writer.StartObject();
    writer.Key("type");
    writer.String(TypeName().data(), static_cast<rapidjson::SizeType>(TypeName().size()));
    writer.EndObject();
}

void BehaviourCheckpoint::onUpdate(float) {
    ECS* ecs = ParentECS();
    if (ecs == nullptr)
        return;
    const unsigned player = mPlayer.Find(*ecs);
    if (player == 0)
        return;
    QWCheckpointManager* checkpoints = Checkpoints();
    auto* animator = FindComponent<Animator>();
    if (checkpoints != nullptr && checkpoints->CheckpointReached(mCheckpointId)) {
        auto* light = FindComponent<TileLight>();
        // Both tests keep the animation and the light from being started again every frame, and
        // they bring the used look to a marker whose flag was set without Light running here.
        if (animator != nullptr && !animator->IsCurrentAnim(kUsed))
            animator->Play(kUsed, true, "");
        if (light != nullptr && !light->IsCurrentLight(kUsed))
            light->UpdateLightData(kUsed);
        auto* animation = FindComponent<Animation>();
        if (animator == nullptr || light == nullptr || animation == nullptr) {
            Report("a lit checkpoint needs an Animator, an Animation and a TileLight to show it");
            return;
        }
        // Lit: the wisp this checkpoint called goes back to the player.
        if (animator->IsCurrentAnim(kUsed) && animation->IsDone()) {
            const unsigned wisp = mWisp.Find(*ecs);
            auto* companion = wisp != 0 ? Find<BehaviourWisp>(*ecs, wisp) : nullptr;
            // Only a wisp still bound for this checkpoint is released; one since sent to another
            // keeps its course. Setting the target to -1 makes this test fail on later frames, so
            // the release happens once.
            if (companion != nullptr && companion->GetTargetCheckpoint() == mCheckpointId) {
                companion->SetMovingToTarget(false);
                companion->SetTargetCheckpoint(-1);
            }
        }
        return;
    }
    // A marker already showing the used animation does not drop back to Near or Idle below.
    if (animator == nullptr || animator->IsCurrentAnim(kUsed))
        return;
    auto* own = FindComponent<Transform>();
    auto* body = Find<Transform>(*ecs, player);
    if (own == nullptr || body == nullptr) {
        Report("needs a Transform, and the player one, to tell how near the player is");
        return;
    }
    const vector2D d = own->Translation() - body->Translation();
    // The player going by the stone, at any height, lights it as the wisp would: the stone the
    // player passed is the one a restart returns to, even when the wisp lags behind.
    if (std::fabs(d.x) < own->Scale().x / 2.0f) {
        const unsigned wisp = mWisp.Find(*ecs);
        Light(wisp != 0 ? Find<BehaviourWisp>(*ecs, wisp) : nullptr);
        return;
    }
    // Squares are compared, so no root is needed. At 90 across and 120 up the sum is 8100 + 14400
    // = 22500, which is not below the limit, so the marker shows Idle.
    const std::string_view wanted = d.x * d.x + d.y * d.y < kNearDistanceSquared ? "Near" : "Idle";
    // Asking for the animation already playing would change nothing.
    if (!animator->IsCurrentAnim(wanted))
        animator->Play(wanted, false, "");
}

void BehaviourCheckpoint::OnCollide(Collider* other) {
    if (other == nullptr)
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || !tag->HasTag("Wisp"))
        return;
    Light(other->FindComponent<BehaviourWisp>());
}

// A null wisp is accepted: the checkpoint lights all the same, only nobody is called over.
void BehaviourCheckpoint::Light(BehaviourWisp* wisp) {
    QWCheckpointManager* checkpoints = Checkpoints();
    if (checkpoints == nullptr || checkpoints->CheckpointReached(mCheckpointId))
        return;
    // Set before the effects, so a further contact or passage returns at the test above and
    // nothing plays twice.
    checkpoints->SetCheckpointAsReached(mCheckpointId);

    if (auto* animator = FindComponent<Animator>(); animator != nullptr && !animator->IsCurrentAnim(kUsed)) {
        animator->Play(kUsed, false, "");
        // The wisp flies over to the stone it lit.
        auto* transform = FindComponent<Transform>();
        if (wisp != nullptr && transform != nullptr) {
            wisp->SetMovingToTarget(true);
            wisp->SetTargetCheckpoint(mCheckpointId);
            wisp->SetTargetPosition(transform->Translation());
        }
    }
    if (auto* volume = FindComponent<ColliderInteractive>())
        volume->IsActive() = false;
    QWSound::PostEvent("PLAY_CHECKPOINT_REACHED", QWSound::UniversalGOID());

    ECS* ecs = ParentECS();
    auto* own = FindComponent<Transform>();
    for (std::string_view archetype : kEyes) {
        // An eye that comes back with id 0 is skipped, and the other one is still tried.
        const Entity eye = ecs != nullptr ? QWEntityFactory::Build(ecs, archetype) : Entity();
        if (eye.ID() == 0)
            continue;
        auto* placed = Find<Transform>(*ecs, eye.ID());
        if (placed != nullptr && own != nullptr)
            placed->Translation() = own->Translation() + vector2D(0.0f, kEyeRaise);
        if (auto* emitter = Find<ParticleEmitter>(*ecs, eye.ID()))
            emitter->DestroyOnDone();
    }
    if (auto* light = FindComponent<TileLight>())
        light->UpdateLightData(kUsed);
}

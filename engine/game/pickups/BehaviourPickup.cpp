#include "game/pickups/BehaviourPickup.h"

#include <cmath>

#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/BehaviourSupport.h"
#include "game/player/BehaviourPlayer.h"
#include "game/pools/HealthPool.h"
#include "game/pools/ManaPool.h"
#include "game/unit/BehaviourUnit.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "world/Collider.h"
#include "world/MapFault.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The player's "PickUp" lasts this long, whatever its frame count: the hero stands still for it and
// takes up the new element at its end, so it is kept short.
constexpr float kPickUpSeconds = 0.5f;

struct PickupKind {
    std::string_view type;
    std::string_view kind;
    int element; // -1: the element stays as it was
};
constexpr PickupKind kKinds[] = {
    {"EarthRune", "Rune", BehaviourUnit::Earth},
    {"FireRune", "Rune", BehaviourUnit::Fire},
    {"LightningRune", "Rune", BehaviourUnit::Lightning},
    {"FlareRune", "Flare", BehaviourUnit::Flare},
    {"Mana", "Mana", -1},
    {"Health", "Health", -1},
};

std::string_view SoundWord(int element) {
    switch (element) {
    case BehaviourUnit::Fire:
        return "FIRE";
    case BehaviourUnit::Lightning:
        return "LIGHTNING";
    default:
        return "EARTH";
    }
}

// The pool's current value clamped into [0, max], then raised by a tenth of the maximum; the sum
// may pass the maximum.
void Refill(Pool& pool) {
    float& current = pool.PoolCurr();
    current += 0.1f * pool.PoolMax();
}

} // namespace

void BehaviourPickup::Report(std::string_view what) { ReportMapFaultOnce(mFaultReported, Name(), ID(), what); }

void BehaviourPickup::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "Timer", mTimer);
    std::string type;
    if (!object.IsObject() || !object.HasMember("PickupType"))
        return;
    BehaviourSupport::ReadString(*this, object, "PickupType", type);
    for (const PickupKind& known : kKinds) {
        if (known.type != type)
            continue;
        mPickupType = type;
        mKind = known.kind;
        if (known.element >= 0)
            mElement = known.element;
        return;
    }
}

void BehaviourPickup::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteTypeAndStates(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "Timer", mTimer);
    BehaviourSupport::WriteString(writer, "PickupType", mPickupType);
    writer.EndObject();
}

void BehaviourPickup::onInit() {
    mCountdown = mTimer;
    SubscribeEvent();
}

void BehaviourPickup::CountDown(float dt) {
    if (!(mCountdown > 0.0f))
        return;
    mCountdown -= dt;
    if (mCountdown <= 0.0f)
        if (ECS* ecs = ParentECS())
            ecs->SetToDestroyEntity(ID(), true);
}

void BehaviourPickup::onUpdate(float dt) {
    CountDown(dt);
    if (mCollected && mKind == "Rune") {
        auto* animation = FindComponent<Animation>();
        if (animation != nullptr && FindComponent<Animator>() != nullptr && !animation->IsRunning())
            if (ECS* ecs = ParentECS())
                ecs->SetToDestroyEntity(ID(), true);
    }
    if (mKind == "Health" || mKind == "Mana") {
        auto* transform = FindComponent<Transform>();
        if (transform == nullptr)
            return;
        mBobPhase += dt;
        transform->Translation().y += std::sin(mBobPhase * kPi) * 0.1f;
    }
}

void BehaviourPickup::RemoveNow() {
    // With a particle emitter the particles finish before the entity goes.
    if (ECS* ecs = ParentECS())
        ecs->SetToDestroyEntity(ID(), true);
}

void BehaviourPickup::CollectRune(Collider& other) {
    ECS* ecs = ParentECS();
    const unsigned player = ecs != nullptr ? ecs->EManager().GetIDByName("Player") : 0;
    if (auto* unlocker = ecs != nullptr ? BehaviourSupport::Find<BehaviourPlayer>(*ecs, player) : nullptr)
        unlocker->SetElementUnlocked(static_cast<BehaviourUnit::Elements>(mElement), true);
    // The player's "PickUp" of the rune's element lasts kPickUpSeconds, whatever its frame count.
    if (auto* animator = ecs != nullptr ? BehaviourSupport::Find<Animator>(*ecs, player) : nullptr) {
        const std::string suffix = mPickupType.substr(0, mPickupType.find("Rune"));
        if (const Animator::AnimationCycle* cycle = animator->FindAnimationCycle("PickUp", suffix);
            cycle != nullptr && cycle->frameCount > 0)
            animator->UpdateFrameDelay("PickUp", suffix, kPickUpSeconds / static_cast<float>(cycle->frameCount));
        animator->Play("PickUp", true, suffix);
    } else {
        Report("no \"Player\" with an Animator to play \"PickUp\"");
    }
    // The player and the rune turn to face each other.
    auto* own = FindComponent<Transform>();
    auto* toucher = other.FindComponent<Transform>();
    if (own != nullptr && toucher != nullptr) {
        const float runeX = own->Translation().x;
        const float playerX = toucher->Translation().x;
        if (runeX != playerX) {
            const float sign = runeX < playerX ? 1.0f : -1.0f;
            own->Scale().x = sign * std::fabs(own->Scale().x);
            toucher->Scale().x = sign * std::fabs(toucher->Scale().x);
        }
    }
    QWSound::PostEvent("PLAY_" + std::string(SoundWord(mElement)) + "_RUNE_PICKUP", QWSound::UniversalGOID());
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Unlocked", false);
    else
        Report("has no Animator to play \"Unlocked\"");
}

void BehaviourPickup::OnCollide(Collider* other) {
    if (other == nullptr || mCollected)
        return;
    ECS* theirs = other->ParentECS();
    if (theirs == nullptr || !theirs->EManager().EntityExists(other->ID()))
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || tag->ETag() != "Player")
        return;

    if (mKind == "Rune") {
        CollectRune(*other);
    } else if (mKind == "Health" || mKind == "Mana") {
        Pool* pool = mKind == "Health" ? static_cast<Pool*>(other->FindComponent<HealthPool>())
                                       : static_cast<Pool*>(other->FindComponent<ManaPool>());
        if (pool != nullptr)
            Refill(*pool);
        else
            Report("the player has no pool for this flask");
        RemoveNow();
    } else if (mKind == "Flare") {
        if (auto* mana = other->FindComponent<ManaPool>()) {
            mana->PoolCurr();
            mana->PoolCurr() = mana->PoolMax();
        }
        ECS* ecs = ParentECS();
        const unsigned player = ecs != nullptr ? ecs->EManager().GetIDByName("Player") : 0;
        if (auto* unlocker = ecs != nullptr ? BehaviourSupport::Find<BehaviourPlayer>(*ecs, player) : nullptr)
            unlocker->SetElementUnlocked(BehaviourUnit::Flare, true);
        RemoveNow();
    }
    mCollected = true;
}

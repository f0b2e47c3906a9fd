/*
 * Breaks a prop on a fitting hit and removes it after a flashing countdown. OnHurtBoxCollide asks
 * Breaks about the contact, then starts the countdown and sets mBroken; onUpdate does nothing
 * until that countdown is above 0, so the removal needs a positive "Timer". At the end it requests
 * the entity's destruction and hands its hurt collider to ItemDrops.
 */
#include "game/props/BehaviourProps.h"

#include <cmath>

#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/BehaviourSupport.h"
#include "game/ItemDrops.h"
#include "graphics/Animator.h"
#include "graphics/Sprite.h"
#include "world/Collider.h"
#include "world/ColliderHurt.h"
#include "world/MapFault.h"

namespace {

constexpr unsigned kBrokenFrame = 1;
constexpr glm::vec4 kShown{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kFaded{1.0f, 1.0f, 1.0f, 0.5f};

} // namespace

void BehaviourProps::Report(std::string_view what) { ReportMapFaultOnce(mFaultReported, Name(), ID(), what); }

void BehaviourProps::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadFloat(*this, object, "Timer", mTimer);
}

void BehaviourProps::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteTypeAndStates(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "Timer", mTimer);
    writer.EndObject();
}

bool BehaviourProps::Breaks(Collider& other) {
    auto* tag = other.FindComponent<Tag>();
    if (tag == nullptr)
        return false;
    const std::string& kind = tag->ETag();
    if (kind == "Lightning" || kind == "Fireball" || kind == "Wisp")
        return true;
    if (kind != "Player")
        return false;
    auto* animator = other.FindComponent<Animator>();
    if (animator == nullptr) {
        Report("the player that hit it has no Animator: its move cannot be told");
        return false;
    }
    if (animator->IsCurrentAnim("Attack_Release") || animator->IsCurrentAnim("Dash") ||
        animator->IsCurrentAnim("Dodge"))
        return true;
    if (!animator->IsCurrentAnim("Air_Attack_Impact"))
        return false;
    // The air attack counts only on its colliding frames, so the sprite's current frame is needed;
    // without a Sprite the prop holds.
    auto* sprite = other.FindComponent<Sprite>();
    return sprite != nullptr && animator->HasCollidingFrames("Air_Attack_Impact", sprite->FrameIndex(), "");
}

void BehaviourProps::OnHurtBoxCollide(Collider* other) {
    // Testing mBroken here keeps later contacts from restarting the countdown or the sound.
    if (other == nullptr || mBroken || !Breaks(*other))
        return;
    mBreakCountdown = mTimer;
    if (auto* sprite = FindComponent<Sprite>())
        sprite->FrameIndex() = kBrokenFrame;
    else
        Report("has no Sprite to show it broken");
    QWSound::PostEvent("PLAY_VASE_BREAK", QWSound::UniversalGOID());
    mBroken = true;
}

void BehaviourProps::onUpdate(float dt) {
    if (!(mBreakCountdown > 0.0f))
        return;
    mBreakCountdown -= dt;
    // Flashes every tenth of a second: shown while the tenths left are odd, faded while even.
    if (auto* sprite = FindComponent<Sprite>()) {
        const float tenths = std::trunc(mBreakCountdown * 10.0f);
        // With 0.37 seconds left the tenths are 3, so it is shown; with 0.25 they are 2, so it is
        // faded. The last step can pass below 0, where fmod would give -1 for an odd count, hence
        // fabs.
        const bool odd = std::fmod(std::fabs(tenths), 2.0f) == 1.0f;
        sprite->SetTint(odd ? kShown : kFaded);
    }
    // Once the countdown is at or below 0 the first test of this method returns, so what follows
    // runs once per break.
    if (mBreakCountdown > 0.0f)
        return;
    ECS* ecs = ParentECS();
    // The hurt collider is still looked up after this request, so the request must not free the
    // entity's components at once.
    if (ecs != nullptr)
        ecs->SetToDestroyEntity(ID(), true);
    ItemDrops::DropItem(FindComponent<ColliderHurt>());
}

/*
 * Keeps a lightning beam turned to the player's side, watches for the moment the player can no
 * longer hold it, and shuts it down once its death animation has finished. Each update first
 * corrects the facing, then looks for a finished death, and only then checks the player. Shutting
 * down deactivates the entity instead of destroying it, so the same beam can be switched on again.
 */
#include "game/ability/BehaviourLightning.h"

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/player/BehaviourPlayer.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"
#include "graphics/TileLight.h"

BehaviourLightning::BehaviourLightning(const BehaviourLightning& other)
    : BehaviourAbility(other), mCrackleSound(other.mCrackleSound) {}

BehaviourLightning& BehaviourLightning::operator=(const BehaviourLightning& other) {
    BehaviourAbility::operator=(other);
    mCrackleSound = other.mCrackleSound;
    return *this;
}

void BehaviourLightning::Read(rapidjson::Value& object) {
    BehaviourAbility::Read(object);
    abilityjson::ReadText(*this, object, "SFX_LightningCrackle", mCrackleSound);
}

void BehaviourLightning::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteText(writer, "SFX_LightningCrackle", mCrackleSound);
    writer.EndObject();
}

// Does nothing without an Audio component or with an empty sound name.
void BehaviourLightning::PlayCrackleSFX() {
    if (auto* audio = FindComponent<Audio>(); audio != nullptr && !mCrackleSound.empty())
        audio->PlayPassiveEvent(mCrackleSound);
}

void BehaviourLightning::onInit() {
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
}

void BehaviourLightning::onUpdate(float) {
    Transform* transform = FindComponent<Transform>();
    if (transform == nullptr) {
        Report(mBodyFault, "needs a Transform to face the player's side");
        return;
    }
    // A direction of 0 counts as positive. The sign is flipped only when it disagrees: direction
    // -1 with a scale of 20 gives -20, and the next update leaves it alone. A scale of 0 has no
    // sign to correct.
    const bool wantsPositive = mDirection >= 0;
    if ((transform->Scale().x > 0.0f) != wantsPositive && transform->Scale().x != 0.0f)
        transform->Scale().x = -transform->Scale().x;

    Animator* animator = FindComponent<Animator>();
    Animation* animation = FindComponent<Animation>();
    // Both are needed to tell when the death has ended, so without them the beam is only turned
    // and the player is not checked either.
    if (animator == nullptr || animation == nullptr)
        return;
    // Tested before the player check, so a finished death leads to the shutdown and is not started
    // anew on the same update.
    if (animator->IsCurrentAnim("Death") && animation->IsDone()) {
        SwitchOff();
        return;
    }
    // The player lets go of the beam when it leaves Lightning, dies or is hurt.
    BehaviourPlayer* player = FindPlayer();
    // With no player found the beam stays as it is.
    if (player != nullptr &&
        (player->GetElement() != BehaviourUnit::Lightning || !player->UnitIsAlive() || player->UnitIsHurt()))
        PlayDeath();
}

void BehaviourLightning::SwitchOff() {
    if (auto* audio = FindComponent<Audio>(); audio != nullptr && !mCrackleSound.empty()) {
        // A name too short to have a stop form cannot be stopped.
        if (mCrackleSound.size() < 5)
            Report(mCrackleFault, "its crackle sound name is too short to have a stop form; it is not stopped");
        else
            audio->PlayPassiveEvent(QWSound::ConvertPlayToStop(mCrackleSound));
    }
    if (auto* light = FindComponent<TileLight>())
        light->UpdateLightData("Off");
    else
        Report(mBodyFault, "has no TileLight to switch off");
    // The entity goes inactive last, after the sound and the light have been dealt with.
    if (ECS* ecs = ParentECS())
        ecs->SetEntityState(ID(), false);
}

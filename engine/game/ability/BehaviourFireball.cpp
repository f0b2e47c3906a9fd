/*
 * Flies a fireball straight ahead with a running flight sound until a contact spends it, then
 * plays its death and silences the sound. Contacts on the main path stop the body and start the
 * death immediately, while a tile contact only marks the fireball as spent. Both ways meet in the
 * update, which is the one place that stops the flight sound.
 */
#include "game/ability/BehaviourFireball.h"

#include "audio/Audio.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "ecs/Transform.h"
#include "game/ability/AbilityJson.h"
#include "game/ability/BehaviourArrow.h"
#include "graphics/Animator.h"
#include "world/Collider.h"
#include "world/Physics.h"

// The spent and sound-stopped flags travel together, so a copy of a finished fireball does not try
// to stop the sound again. The fault flag is not copied.
BehaviourFireball::BehaviourFireball(const BehaviourFireball& other)
    : BehaviourAbility(other), mLifetime(other.mLifetime), mSpeed(other.mSpeed), mSpent(other.mSpent),
      mFlightStopped(other.mFlightStopped), mFlightSound(other.mFlightSound) {}

BehaviourFireball& BehaviourFireball::operator=(const BehaviourFireball& other) {
    BehaviourAbility::operator=(other);
    mLifetime = other.mLifetime;
    mSpeed = other.mSpeed;
    mSpent = other.mSpent;
    mFlightStopped = other.mFlightStopped;
    mFlightSound = other.mFlightSound;
    return *this;
}

void BehaviourFireball::Read(rapidjson::Value& object) {
    BehaviourAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "speed", mSpeed);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
    abilityjson::ReadText(*this, object, "SFX_Flying", mFlightSound);
}

void BehaviourFireball::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "speed", mSpeed);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    abilityjson::WriteText(writer, "SFX_Flying", mFlightSound);
    writer.EndObject();
}

void BehaviourFireball::onInit() {
    if (auto* animator = FindComponent<Animator>())
        animator->Play("Idle", false, "");
    // An empty sound name means a silent fireball; the stop in onUpdate makes the same test.
    if (auto* audio = FindComponent<Audio>(); audio != nullptr && !mFlightSound.empty())
        audio->PlayActiveSound(mFlightSound, true);
    if (mDirection > 0) {
        if (auto* transform = FindComponent<Transform>()) {
            transform->Scale().x = -transform->Scale().x;
        }
    }
}

void BehaviourFireball::onUpdate(float dt) {
    if (!mSpent)
        FlyStraight(mDirection, mSpeed);
    // A hit may have started "Death" already; the flight sound stops either way, once.
    if (mSpent && PlayDeath() && !mFlightStopped) {
        // Set even when there is no Audio or no sound name, so this branch is entered only once.
        mFlightStopped = true;
        if (auto* audio = FindComponent<Audio>(); audio != nullptr && !mFlightSound.empty())
            audio->StopActiveSound(mFlightSound);
    }
    EndCheck();
    CountDownLifetime(dt);
}

// The flight sound is left running here; onUpdate sees the spent flag and stops it.
void BehaviourFireball::Stop() {
    if (auto* physics = FindComponent<Physics>())
        physics->Velocity().x = 0.0f;
    PlayDeath();
    mSpent = true;
}

void BehaviourFireball::OnHurtBoxCollide(Collider* other) {
    Tag* tag = other != nullptr ? other->FindComponent<Tag>() : nullptr;
    if (tag == nullptr)
        return;
    const std::string& kind = tag->ETag();
    if (kind == "Enemy") {
        Hit(other);
        Stop();
    } else if (kind == "Vase") {
        // The vase breaks by itself; the fireball only dies.
        Stop();
    } else if (kind == "Arrow") {
        // Arrow and fireball each decide only their own end. With a Fire arrow both die, with a
        // Powerless or Earth arrow only the arrow dies, and with a Lightning arrow only the
        // fireball dies. A change to one side's element list needs a look at the other's.
        BehaviourArrow* arrow = other->FindComponent<BehaviourArrow>();
        if (arrow == nullptr) {
            Report(mArrowFault, "touched an \"Arrow\" without a BehaviourArrow; it flies on");
            return;
        }
        // Powerless and Earth arrows pass through.
        if (arrow->GetElement() == BehaviourUnit::Fire || arrow->GetElement() == BehaviourUnit::Lightning)
            Stop();
    }
}

// The flag is set only when an Animator exists to play the death; otherwise the fireball keeps
// flying until something else ends it.
void BehaviourFireball::OnPlatformCollide(Collider* own) {
    Behaviour::OnPlatformCollide(own);
    if (FindComponent<Animator>() != nullptr)
        mSpent = true;
}

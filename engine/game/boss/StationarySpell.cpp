/*
 * Holds the settings, sounds and ending shared by spells that stay in place. A derived spell calls
 * WindUp when it starts and EndCheck from its update once the windup is over; it counts mLifetime
 * down itself. Hits arrive separately through OnHurtBoxCollide.
 */
#include "game/boss/StationarySpell.h"

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "game/ability/AbilityJson.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"

void StationarySpell::Read(rapidjson::Value& object) {
    BehaviourBossAbility::Read(object);
    abilityjson::ReadNumber(*this, object, "lifeTime", mLifetime);
    abilityjson::ReadText(*this, object, "SFX_Spawn", mSpawnSound);
    abilityjson::ReadText(*this, object, "SFX_Hit", mHitSound);
}

void StationarySpell::Write(PrettyWriter& writer) const {
    BeginWrite(writer);
    abilityjson::WriteNumber(*this, writer, "lifeTime", mLifetime);
    abilityjson::WriteText(writer, "SFX_Spawn", mSpawnSound);
    abilityjson::WriteText(writer, "SFX_Hit", mHitSound);
    writer.EndObject();
}

void StationarySpell::WindUp() {
    if (Animator* animator = FindComponent<Animator>())
        animator->Play("Windup", false, "");
    StartSound(FindComponent<Audio>(), mSpawnSound);
}

void StationarySpell::EndCheck(Animator& animator, Animation& animation) {
    ECS* ecs = ParentECS();
    // Both conditions matter: any other finished animation, such as "Attack", must leave the spell
    // standing.
    if (ecs != nullptr && Dying(animator) && animation.IsDone())
        ecs->SetToDestroyEntity(ID(), true);
}

void StationarySpell::OnHurtBoxCollide(Collider* other) {
    Hit(other);
    if (!mHit)
        return;
    // The sound object's id is needed to post the hit sound, so without an Audio component the hit
    // is silent.
    if (Audio* audio = FindComponent<Audio>()) {
        StopSound(audio, mSpawnSound);
        if (!mHitSound.empty())
            QWSound::PostEvent(mHitSound, audio->GO_ID());
    }
    // Reset so that one hit is not handled again at the next contact.
    mHit = false;
}

/*
 * Plays one sound cue on the first contact with a collider tagged "Player". OnCollide filters the
 * contact, looks up the entity named in the data, then either switches a sound-engine state or
 * posts an event on that entity's sound object. It raises mTriggered afterwards, which turns later
 * contacts away.
 */
#include "game/audio/BehaviourAudioTrigger.h"

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "ecs/ECS.h"
#include "ecs/Tag.h"
#include "game/BehaviourSupport.h"
#include "world/Collider.h"

void BehaviourAudioTrigger::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadString(*this, object, "StateGroupName", mStateGroupName);
    BehaviourSupport::ReadString(*this, object, "SwitchToStateName", mSwitchToStateName);
    BehaviourSupport::ReadString(*this, object, "EntityToEffectName", mEntityToEffectName);
    BehaviourSupport::ReadString(*this, object, "TriggerType", mTriggerType);
    BehaviourSupport::ReadString(*this, object, "EventName", mEventName);
}

// The spent flag is not written, so a trigger built from this data starts unspent.
void BehaviourAudioTrigger::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteString(writer, "StateGroupName", mStateGroupName);
    BehaviourSupport::WriteString(writer, "SwitchToStateName", mSwitchToStateName);
    BehaviourSupport::WriteString(writer, "EntityToEffectName", mEntityToEffectName);
    BehaviourSupport::WriteString(writer, "TriggerType", mTriggerType);
    BehaviourSupport::WriteString(writer, "EventName", mEventName);
    writer.EndObject();
}

bool BehaviourAudioTrigger::operator==(const Behaviour& other) const {
    // The pointer cast gives null for another behaviour type, so a mismatch compares unequal
    // instead of throwing.
    const auto* trigger = dynamic_cast<const BehaviourAudioTrigger*>(&other);
    return trigger != nullptr && Behaviour::operator==(other) && mTriggered == trigger->mTriggered;
}

void BehaviourAudioTrigger::OnCollide(Collider* other) {
    if (other == nullptr || mTriggered)
        return;
    auto* tag = other->FindComponent<Tag>();
    if (tag == nullptr || !tag->HasTag("Player"))
        return;
    ECS* ecs = ParentECS();
    if (!mEntityToEffectName.empty() && ecs != nullptr) {
        const unsigned target = ecs->EManager().GetIDByName(mEntityToEffectName);
        // Both kinds need the named entity to hold an Audio, although only an event uses its sound
        // object id. Any other trigger type plays nothing.
        if (auto* audio = BehaviourSupport::Find<Audio>(*ecs, target)) {
            if (mTriggerType == "State")
                QWSound::SetState(mStateGroupName, mSwitchToStateName);
            else if (mTriggerType == "Event")
                QWSound::PostEvent(mEventName, audio->GO_ID());
        }
    }
    // Reached whatever happened above, so a contact that found no entity or no Audio also uses the
    // trigger up.
    mTriggered = true;
}

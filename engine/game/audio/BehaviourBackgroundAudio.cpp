/*
 * Posts a level's music events as rooms start and finish, and runs a single idle sound for a
 * speaker entity. The music behaviour subscribes in Init to two global room events, and each
 * callback passes its own event name to Post, which needs an Audio on the same entity. The
 * subscriptions hold a pointer to the behaviour, so Shutdown has to remove them before the object
 * dies. The speaker subscribes to nothing: its first update starts the sound and Shutdown stops
 * it.
 */
#include "game/audio/BehaviourBackgroundAudio.h"

#include "audio/Audio.h"
#include "audio/QWSound.h"
#include "core/EventList.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"

namespace {

// These two are subscription keys, not sound events. Together with the object pointer they
// identify a callback, so Init and Shutdown must use the same ones.
constexpr std::string_view kAmbientToBattle = "AmbientToBattle";
constexpr std::string_view kBattleToAmbient = "BattleToAmbient";

} // namespace

// Subscriptions are bound to the object's address and are not touched here: the target keeps its
// own and posts the new names from then on.
BehaviourBackgroundAudio& BehaviourBackgroundAudio::operator=(const BehaviourBackgroundAudio& other) {
    mAmbientTrack = other.mAmbientTrack;
    mAmbientToBattle = other.mAmbientToBattle;
    mBattleToAmbient = other.mBattleToAmbient;
    mBattleTrackState = other.mBattleTrackState;
    return *this;
}

// A component removed without its Shutdown leaves no callback behind that points at it.
BehaviourBackgroundAudio::~BehaviourBackgroundAudio() { Shutdown(); }

void BehaviourBackgroundAudio::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    BehaviourSupport::ReadString(*this, object, "AmbientBGM", mAmbientTrack);
    BehaviourSupport::ReadString(*this, object, "AmbientToBattleEvent", mAmbientToBattle);
    BehaviourSupport::ReadString(*this, object, "BattleToAmbientEvent", mBattleToAmbient);
    BehaviourSupport::ReadString(*this, object, "BattleTrackState", mBattleTrackState);
}

void BehaviourBackgroundAudio::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteTypeAndStates(writer, TypeName());
    BehaviourSupport::WriteString(writer, "AmbientBGM", mAmbientTrack);
    BehaviourSupport::WriteString(writer, "AmbientToBattleEvent", mAmbientToBattle);
    BehaviourSupport::WriteString(writer, "BattleToAmbientEvent", mBattleToAmbient);
    BehaviourSupport::WriteString(writer, "BattleTrackState", mBattleTrackState);
    writer.EndObject();
}

void BehaviourBackgroundAudio::Post(const std::string& event) {
    if (auto* audio = FindComponent<Audio>())
        QWSound::PostEvent(event, audio->GO_ID());
}

void BehaviourBackgroundAudio::Init() {
    Post(mBattleTrackState);
    // The check keeps a second Init without a Shutdown between from subscribing twice, which would
    // post the switch twice for one room. The battle track state above has no such guard and is
    // posted on each Init.
    if (!EventList::RoomStartEvent().HasCallback(kAmbientToBattle, this))
        EventList::RoomStartEvent().SubscribeMethod<&BehaviourBackgroundAudio::RoomStarted>(this, kAmbientToBattle);
    if (!EventList::RoomFinishEvent().HasCallback(kBattleToAmbient, this))
        EventList::RoomFinishEvent().SubscribeMethod<&BehaviourBackgroundAudio::RoomFinished>(this, kBattleToAmbient);
}

// Can run twice for one object, since the destructor calls it again after an ordinary Shutdown.
void BehaviourBackgroundAudio::Shutdown() {
    EventList::RoomStartEvent().Unsubscribe(kAmbientToBattle, this);
    EventList::RoomFinishEvent().Unsubscribe(kBattleToAmbient, this);
}

void BehaviourBackgroundAudio::onInit() { Post(mAmbientTrack); }

// The event's int argument is ignored, so every room start posts the same switch.
void BehaviourBackgroundAudio::RoomStarted(int) { Post(mAmbientToBattle); }

void BehaviourBackgroundAudio::RoomFinished(int) { Post(mBattleToAmbient); }

void BehaviourSpeaker::Read(rapidjson::Value& object) {
    BehaviourSupport::ReadString(*this, object, "SFX_Idle", mIdleSound);
}

void BehaviourSpeaker::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteType(writer, TypeName());
    BehaviourSupport::WriteString(writer, "SFX_Idle", mIdleSound);
    writer.EndObject();
}

void BehaviourSpeaker::onUpdate(float) {
    // One attempt only: the flag is set below even when the entity has no Audio, so one added
    // later does not start the sound.
    if (mPlayed)
        return;
    if (auto* audio = FindComponent<Audio>())
        audio->PlayActiveSound(mIdleSound, true);
    mPlayed = true;
}

// The sound is stopped by name, so mIdleSound must still hold the name it was started with.
void BehaviourSpeaker::Shutdown() {
    if (auto* audio = FindComponent<Audio>())
        audio->StopActiveSound(mIdleSound);
}

/*
 * Gives an entity its sounds by posting named events on a game object of the sound engine. Init
 * turns the stored name into that object's id, which the play, stop, pause and position calls then
 * use. Update goes through pause state, position and animation triggers in that order. Read and
 * Write carry names, play frames and triggers, while the id, active sounds and pause state exist
 * only at run time.
 */
#include "audio/Audio.h"

#include <algorithm>
#include <vector>

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "core/WindowPort.h"
#include "ecs/ECS.h"
#include "ecs/Transform.h"
#include "graphics/Animation.h"
#include "graphics/Animator.h"

// The game object id is left out: with a shared id, the Shutdown of one component would stop and
// unregister the other's object. The copy gets its id from its own Init.
Audio::Audio(const Audio& other) : Component(other) {
    mGOName = other.mGOName;
    mPlayFrames = other.mPlayFrames;
    mAnimAudioName = other.mAnimAudioName;
    mTriggers = other.mTriggers;
}

Audio& Audio::operator=(const Audio& other) {
    if (this == &other)
        return *this;
    mGOName = other.mGOName;
    mPlayFrames = other.mPlayFrames;
    mAnimAudioName = other.mAnimAudioName;
    mTriggers = other.mTriggers;
    // With the flag down, the next Update during a freeze posts PAUSE_ALL again.
    mPaused = false;
    return *this;
}

bool Audio::operator==(const Audio& other) const {
    // The sound object's id belongs to the run, not to the file.
    return mGOName == other.mGOName && mAnimAudioName == other.mAnimAudioName && mPlayFrames == other.mPlayFrames &&
           mTriggers == other.mTriggers;
}

// A key that is missing or of the wrong type leaves its field as it was.
void Audio::Read(rapidjson::Value& object) {
    if (JsonHelper::IsString(object, "Name"))
        mGOName = JsonHelper::GetString(object, "Name");
    if (JsonHelper::IsString(object, "AnimationAudioName"))
        mAnimAudioName = JsonHelper::GetString(object, "AnimationAudioName");
    if (const rapidjson::Value* triggers = JsonHelper::Find(object, "AnimationAudioEvents"))
        ReadAudioTriggers(*triggers);
    if (JsonHelper::IsString(object, "PlayOnFrames"))
        SetPlayFrames(JsonHelper::GetString(object, "PlayOnFrames"));
}

// Not an array: the triggers stay. Otherwise they are replaced; the first entry for an animation wins.
void Audio::ReadAudioTriggers(const rapidjson::Value& value) {
    if (!value.IsArray())
        return;
    mTriggers.clear();
    for (const rapidjson::Value& element : value.GetArray()) {
        if (!JsonHelper::IsString(element, "Animation") || !JsonHelper::IsString(element, "AudioEvent"))
            continue;
        // try_emplace does not overwrite: after Run with PLAY_A, a second Run with PLAY_B leaves
        // PLAY_A.
        mTriggers.try_emplace(JsonHelper::GetString(element, "Animation"),
                              JsonHelper::GetString(element, "AudioEvent"));
    }
}

void Audio::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String(Name().data(), static_cast<rapidjson::SizeType>(Name().size()));
    writer.Key("Name");
    writer.String(mGOName.c_str());
    // Empty fields are left out, which suits Read: it does not touch a field whose key is absent.
    if (!mAnimAudioName.empty()) {
        writer.Key("AnimationAudioName");
        writer.String(mAnimAudioName.c_str());
    }
    if (!mPlayFrames.empty()) {
        writer.Key("PlayOnFrames");
        writer.String(GetPlayFrames().c_str());
    }
    if (!mTriggers.empty()) {
        writer.Key("AnimationAudioEvents");
        writer.StartArray();
        // By animation name: the table's order depends on how it was filled, a file's must not.
        std::vector<const std::pair<const std::string, std::string>*> sorted;
        for (const auto& trigger : mTriggers)
            sorted.push_back(&trigger);
        std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
        for (const auto* trigger : sorted) {
            const auto& [animation, event] = *trigger;
            writer.StartObject();
            writer.Key("Animation");
            writer.String(animation.c_str());
            writer.Key("AudioEvent");
            writer.String(event.c_str());
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
}

// The sound module registers the two reserved names itself, so they map to its ids; AddGO would
// make a second object of that name. Any other name gets a new id on each call, so an id already
// owned must be released first, as SetGOName does.
void Audio::Init() {
    if (mGOName == QWSound::UniversalEmitterName()) {
        mGameObject = QWSound::UniversalGOID();
    } else if (mGOName == QWSound::UniversalListenerName()) {
        mGameObject = QWSound::UniversalListener();
    } else if (QWSound* sound = QWEngine::Instance().Get<QWSound>()) {
        mGameObject = sound->AddGO(mGOName.c_str());
    } else {
        Log::Line() << "Audio: no sound module; \"" << mGOName << "\" posts on the universal emitter";
        mGameObject = QWSound::UniversalGOID();
    }
}

void Audio::Shutdown() {
    // The stop goes out while the id is still registered with the engine.
    QWSound::PostEvent("STOP_ALL", mGameObject);
    // The listener and the universal emitter belong to the sound module.
    if (mGameObject > QWSound::UniversalGOID()) {
        if (QWSound* sound = QWEngine::Instance().Get<QWSound>())
            sound->RemoveGO(mGameObject);
    }
}

void Audio::SetGOName(std::string_view name) {
    QWSound::PostEvent("STOP_ALL", mGameObject);
    // Ids 0 and 1 are shared, so 2 is the first a component can own.
    if (mGameObject >= 2) {
        if (QWSound* sound = QWEngine::Instance().Get<QWSound>())
            sound->RemoveGO(mGameObject);
    }
    mGOName = name;
    Init();
}

std::string Audio::GetPlayFrames() const {
    std::string text;
    JsonHelper::UIListToString(text, mPlayFrames);
    return text;
}

void Audio::SetPlayFrames(const std::string& text) {
    mPlayFrames.clear();
    JsonHelper::StringToUIList(mPlayFrames, text);
}

void Audio::PlayPassiveEvent(std::string_view event) { QWSound::PostEvent(event, mGameObject); }

// Adds one record per call: playing PLAY_HUM twice leaves two, and each StopActiveSound removes
// one. A sound that ends by itself keeps its record until a stop or an interrupt.
void Audio::PlayActiveSound(std::string_view event, bool interruptible) {
    QWSound::PostEvent(event, mGameObject);
    mActiveSounds.push_back({std::string(event), interruptible});
}

void Audio::StopActiveSound(std::string_view event) {
    QWSound::PostEvent(QWSound::ConvertPlayToStop(event), mGameObject);
    auto found = std::find_if(mActiveSounds.begin(), mActiveSounds.end(),
                              [&](const ActiveSound& sound) { return sound.event == event; });
    if (found != mActiveSounds.end())
        mActiveSounds.erase(found);
}

void Audio::InterruptAudio() {
    while (!mActiveSounds.empty()) {
        // This reference is valid only until the erase below.
        const ActiveSound& first = mActiveSounds.front();
        if (first.interruptible)
            QWSound::PostEvent(QWSound::ConvertPlayToStop(first.event), mGameObject);
        mActiveSounds.erase(mActiveSounds.begin());
    }
}

// Posts only when the frozen state and mPaused differ, so a long freeze sends one PAUSE_ALL and
// its end one RESUME_ALL. Position and animation sounds are handled in either state.
void Audio::Update(float) {
    if (Time::IsFrozen() && !mPaused) {
        QWSound::PostEvent("PAUSE_ALL", mGameObject, kPauseFlags);
        mPaused = true;
    } else if (!Time::IsFrozen() && mPaused) {
        QWSound::PostEvent("RESUME_ALL", mGameObject);
        mPaused = false;
    }
    if (HasComponent<Transform>())
        UpdatePosition();
    if (HasComponent<Animation>() || HasComponent<Animator>())
        UpdateAnimationAudio();
}

// A window without size (minimised, or none at all) leaves the position as it was.
void Audio::UpdatePosition() {
    int width = 0, height = 0;
    WindowPort::FrameSize(width, height);
    if (width <= 0 || height <= 0)
        return;
    const vector2D& at = GetComponent<Transform>().Translation();
    QWSound::SoundPosition position;
    // At a width of 1280, x = 640 gives 200 * 640 / 1280 = 100. The listener is placed by the same
    // formulas.
    position.x = PixelsToAKPos_X(at.x, static_cast<float>(width));
    position.y = 0.0f;
    position.z = PixelsToAKPos_Y(at.y, static_cast<float>(height));
    QWSound::SetPosition(mGameObject, position);
}

void Audio::UpdateAnimationAudio() {
    // Update calls this when either component is there, but both are needed: the Animator knows
    // the current animation and its audio frames, the Animation its progress.
    if (!HasComponent<Animation>() || !HasComponent<Animator>())
        return;
    Animation& animation = GetComponent<Animation>();
    Animator& animator = GetComponent<Animator>();
    for (const auto& [name, event] : mTriggers) {
        // Only the current animation has audio frames to offer.
        if (!animator.IsCurrentAnim(name))
            continue;
        const std::vector<uint32_t>& frames = animator.HasAudioTriggerFrames(name);
        if (!frames.empty() && OnAudioFrame(animation, frames))
            QWSound::PostEvent(event, mGameObject);
    }
}

bool Audio::IndexIsPlayFrame(unsigned index, const std::vector<uint32_t>& frames) {
    return std::find(frames.begin(), frames.end(), index) != frames.end();
}

// The time test keeps a frame that is shown for several ticks from firing on each of them. With
// 0.010 s left and a 0.016 s tick the difference is -0.006 and it fires; with 0.020 s left it is
// 0.004 and it waits.
bool Audio::OnAudioFrame(const Animation& animation, const std::vector<uint32_t>& frames) {
    return animation.IsRunning() && animation.FrameDelay() - Time::DeltaTime() <= 0.0f &&
           IndexIsPlayFrame(animation.FrameIndex(), frames);
}

// Call this on each tick, since the frame test holds only as the frame runs out. A null animation
// or event posts nothing.
void AudioEvent::PlayAnimationAudio(Animation* animation, const char* event, std::vector<unsigned> frames) {
    if (animation != nullptr && event != nullptr && Audio::OnAudioFrame(*animation, frames))
        QWSound::PostEvent(event, QWSound::UniversalGOID());
}

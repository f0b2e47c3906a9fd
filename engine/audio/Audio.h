#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

class Animation;

// An entity's voice: a sound game object registered under the entity's sound name, placed each frame
// at the entity's position, paused and resumed with the game clock and stopped when the entity goes.
// Game code posts plain events on it, and active ones it remembers so it can stop them later. It
// also posts sound events on the audio frames of the animations named in its triggers.
class Audio : public Component {
public:
    struct ActiveSound {
        std::string event;
        bool interruptible = false;
    };

    // The callback-type flags the pause is posted with.
    static constexpr uint32_t kPauseFlags = 0x200000;

    explicit Audio(unsigned entityId) : Component(entityId) {}
    // Copies the names, play frames and triggers; the copy keeps game object 1 and no active sounds.
    Audio(const Audio& other);
    // Copies the names, play frames and triggers; the game object and active sounds stay this one's.
    Audio& operator=(const Audio& other);
    bool operator==(const Audio& other) const;

    static std::string_view TypeName() { return "Audio"; }
    std::string_view Name() const override { return TypeName(); }
    Audio* Clone() const { return new Audio(*this); }

    void Read(rapidjson::Value& object) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    void Update(float dt) override;
    void Init() override;
    void Shutdown() override;

    uint64_t GO_ID() const { return mGameObject; }
    std::string_view GetGOName() const { return mGOName; }
    std::string_view GetAnimEventName() const { return mAnimAudioName; }
    void SetAnimEventName(std::string_view name) { mAnimAudioName = name; }
    // Stops what this object plays, lets its game object go and registers under the new name.
    void SetGOName(std::string_view name);
    std::string GetPlayFrames() const;
    void SetPlayFrames(const std::string& text);

    void PlayPassiveEvent(std::string_view event);
    void PlayActiveSound(std::string_view event, bool interruptible);
    // Posts the stop form of `event` and forgets its first record (the stop is posted either way).
    void StopActiveSound(std::string_view event);
    // Stops every interruptible active sound; the others play on but are forgotten.
    void InterruptAudio();

    const std::vector<ActiveSound>& ActiveSounds() const { return mActiveSounds; }
    const std::unordered_map<std::string, std::string>& Triggers() const { return mTriggers; }
    const std::vector<unsigned>& PlayFrames() const { return mPlayFrames; }
    bool IsPaused() const { return mPaused; }

    // 200 * value / size: the window's pixels onto the sound engine's 0..200 range.
    static float PixelsToAKPos_X(float x, float width) { return 200.0f * x / width; }
    static float PixelsToAKPos_Y(float y, float height) { return 200.0f * y / height; }

private:
    static bool IndexIsPlayFrame(unsigned index, const std::vector<uint32_t>& frames);
    // The animation runs, its current frame ends within this frame and its index is one of `frames`.
    static bool OnAudioFrame(const Animation& animation, const std::vector<uint32_t>& frames);
    void ReadAudioTriggers(const rapidjson::Value& value);
    void UpdatePosition();
    void UpdateAnimationAudio();

    uint64_t mGameObject = 1;
    std::string mGOName;
    std::vector<unsigned> mPlayFrames;
    std::string mAnimAudioName;
    std::unordered_map<std::string, std::string> mTriggers;
    std::vector<ActiveSound> mActiveSounds;
    bool mPaused = false;

    friend class AudioEvent;
};

// Animation-timed sounds on the universal emitter.
class AudioEvent {
public:
    AudioEvent& operator=(const AudioEvent&) { return *this; }
    AudioEvent& operator=(AudioEvent&&) { return *this; }
    // Posts `event` when the animation runs, its current frame ends within this frame and its index is
    // one of `frames`.
    static void PlayAnimationAudio(Animation* animation, const char* event, std::vector<unsigned> frames);
};

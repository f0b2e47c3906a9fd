#pragma once
#include <cstdint>
#include <string_view>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ecs/Component.h"

// Steps the entity's Sprite through a run of sheet frames: a number of consecutive frames from a
// frame offset, each shown for a fixed duration, forward or backward, once, looping or ping-pong.
class Animation : public Component {
public:
    explicit Animation(unsigned entityId) : Component(entityId) {}
    Animation(const Animation& other);
    Animation& operator=(const Animation& other);

    static std::string_view TypeName() { return "Animation"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new Animation(*this); }

    // Reads "UnscaledDT".
    void Read(rapidjson::Value& object) override;
    void Update(float dt) override;
    void Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer);
    // A layer never records its entities' runs: any two compare equal.
    bool operator==(const Animation&) const { return true; }

    // Starts a run from its first frame, shown at once. A run of no frames does not run.
    void Play(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse, bool pingPong);
    // Changes the run, keeping the remaining delay and the index where the new run has it.
    void Switch(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse, bool pingPong);

    void SetFrameOffset(unsigned offset);
    void SetPlayReverse(bool reverse) { mPlayReverse = reverse; }
    void SetFrameIndex(int index) { mFrameIndex = static_cast<uint32_t>(index); }
    void Pause() { mIsRunning = false; }
    // Resumes a paused run; a run of no frames stays stopped.
    void Start() { mIsRunning = mFrameCount > 0; }

    bool IsDone() const { return mIsDone; }
    bool IsRunning() const { return mIsRunning; }
    uint32_t FrameIndex() const { return mFrameIndex; }
    uint32_t FrameOffset() const { return mFrameOffset; }
    uint32_t FrameCount() const { return mFrameCount; }
    float FrameDelay() const { return mFrameDelay; }
    float FrameDuration() const { return mFrameDuration; }
    bool PlayReverse() const { return mPlayReverse; }
    bool& UnscaledDT() { return mUnscaledDT; }

private:
    void Begin(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse, bool pingPong);
    void AdvanceFrame();
    // Writes the sheet frame into the entity's Sprite, when it has one.
    void ShowFrame();

    uint32_t mFrameIndex = 0;
    uint32_t mFrameOffset = 0;
    uint32_t mFrameCount = 0;
    float mFrameDelay = 0.0f;
    float mFrameDuration = 0.0f;
    bool mPlayReverse = false;
    bool mPingPong = false;
    bool mIsRunning = false;
    bool mLoop = false;
    bool mIsDone = false;
    bool mHasAdvanced = false;
    bool mUnscaledDT = false;
};

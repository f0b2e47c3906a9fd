/*
 * Steps an index through a run of frames and writes the matching sheet frame into the entity's
 * Sprite. Play and Switch set the run up through Begin and show a frame at once. From then on
 * Update counts the delay down and calls AdvanceFrame when it is used up, and AdvanceFrame decides
 * whether the run wraps, turns or stops. Callers learn of an end through mIsDone, which a looping
 * run holds until its next update and a stopped one keeps until a new run begins.
 */
#include "graphics/Animation.h"

#include "core/JsonHelper.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "graphics/Sprite.h"

Animation::Animation(const Animation& other) : Component(other.ID()) { *this = other; }

Animation& Animation::operator=(const Animation& other) {
    Component::operator=(other);
    mFrameIndex = other.mFrameIndex;
    mFrameOffset = other.mFrameOffset;
    mFrameCount = other.mFrameCount;
    mFrameDelay = other.mFrameDelay;
    mFrameDuration = other.mFrameDuration;
    mPlayReverse = other.mPlayReverse;
    mPingPong = other.mPingPong;
    mIsRunning = other.mIsRunning;
    mLoop = other.mLoop;
    mIsDone = other.mIsDone;
    mHasAdvanced = other.mHasAdvanced;
    mUnscaledDT = other.mUnscaledDT;
    return *this;
}

void Animation::Read(rapidjson::Value& object) {
    if (JsonHelper::Has(object, "UnscaledDT"))
        mUnscaledDT = JsonHelper::GetBool(object, "UnscaledDT", false);
}

void Animation::Write(rapidjson::PrettyWriter<rapidjson::StringBuffer>& writer) {
    writer.StartObject();
    writer.Key("type");
    writer.String("Animation");
    writer.Key("UnscaledDT");
    writer.Bool(mUnscaledDT);
    writer.EndObject();
}

void Animation::Begin(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse,
                      bool pingPong) {
    mFrameOffset = frameOffset;
    mPlayReverse = reverse;
    mPingPong = pingPong;
    mFrameDuration = frameDuration;
    mFrameCount = static_cast<uint32_t>(frameCount);
    mLoop = loop;
    // Each run has its own first advance (a reverse single run wraps once before it can end).
    mHasAdvanced = false;
    mIsDone = false;
}

// A run starts at index 0 even in reverse. Four frames, single and reversed, show 0, wrap to 3,
// then show 2, 1 and 0; the next wrap stops the run with 0 still on the sprite.
void Animation::Play(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse,
                     bool pingPong) {
    Begin(frameCount, frameDuration, loop, frameOffset, reverse, pingPong);
    mFrameDelay = frameDuration;
    mFrameIndex = 0;
    mIsRunning = mFrameCount > 0;
    if (mIsRunning)
        ShowFrame();
}

void Animation::Switch(int frameCount, float frameDuration, bool loop, unsigned frameOffset, bool reverse,
                       bool pingPong) {
    Begin(frameCount, frameDuration, loop, frameOffset, reverse, pingPong);
    // Index 5 starts over at 0 in a run of four frames, while index 2 stays 2.
    if (mFrameIndex >= mFrameCount)
        mFrameIndex = 0;
    mIsRunning = mFrameCount > 0;
    if (mIsRunning)
        ShowFrame();
}

void Animation::Update(float dt) {
    // Cleared first, so that a loop's end is reported for one update; a paused run reports done
    // from here as well.
    mIsDone = false;
    if (!mIsRunning) {
        mIsDone = true;
        return;
    }
    const float step = Time::Slowed() && mUnscaledDT ? Time::UnscaledDt() : dt;
    mFrameDelay -= step;
    if (mFrameDelay > 0.0f)
        return;
    // At most one frame per update; the overshoot is dropped.
    mFrameDelay = 0.0f;
    AdvanceFrame();
}

void Animation::AdvanceFrame() {
    if (mPlayReverse)
        --mFrameIndex;
    else
        ++mFrameIndex;
    // Unsigned: stepping back from 0 lands far above the count as well.
    if (mFrameIndex >= mFrameCount) {
        if (mLoop) {
            mFrameIndex = mPlayReverse ? mFrameCount - 1 : 0;
            mIsDone = true;
        } else if (mPingPong) {
            // A turn repeats the end frame: three frames show 0, 1, 2, 2, 1, 0, 0, 1. mIsDone
            // stays false, so the run goes on until it is paused or replaced. With mLoop set the
            // branch above wins and nothing turns.
            mFrameIndex = mPlayReverse ? 0 : mFrameCount - 1;
            mPlayReverse = !mPlayReverse;
        } else if (mPlayReverse) {
            mFrameIndex = mFrameCount - 1;
            if (mHasAdvanced)
                mIsRunning = false;
            mIsDone = true;
        } else {
            mFrameIndex = 0;
            mIsRunning = false;
            mIsDone = true;
        }
    }
    // Returns before ShowFrame, so the sprite keeps the last frame shown although mFrameIndex has
    // already wrapped.
    if (!mIsRunning) {
        mFrameDelay = 0.0f;
        return;
    }
    mHasAdvanced = true;
    ShowFrame();
    mFrameDelay += mFrameDuration;
}

void Animation::SetFrameOffset(unsigned offset) {
    mFrameOffset = offset;
    ShowFrame();
}

void Animation::ShowFrame() {
    ECS* ecs = ParentECS();
    auto* sprites = ecs != nullptr ? ecs->FindComponentManager<Sprite>() : nullptr;
    if (Sprite* sprite = sprites != nullptr ? sprites->Find(ID()) : nullptr)
        sprite->FrameIndex() = mFrameOffset + mFrameIndex;
}

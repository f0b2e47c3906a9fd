#pragma once
#include <string_view>

#include "game/Behaviour.h"

class Sprite;

// What the fade-in and the fade-out share: a duration, the time faded so far, a done flag and an
// active flag ("Active"), read and written the same way. Both fade the sprite's alpha with no tint
// mixed in, and hide the sprite while the clock is frozen.
class BehaviourFade : public Behaviour {
public:
    explicit BehaviourFade(unsigned entityId) : Behaviour(entityId, BehaviourType::Fade) {}

    // The Behaviour keys, then "FadeDuration" (a number) and "Active" (true only for true).
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;
    // Runs the exit hook and unsubscribes.
    void Shutdown() override;

    bool IsDone() const { return mDone; }
    bool& IsActive() { return mActive; }
    float FadeDuration() const { return mFadeDuration; }
    float Elapsed() const { return mElapsed; }

    // Screens keep to the clock, not to the frame count: the real time since the last frame, at
    // most a quarter of a second (a load's long first frame does not skip the fade), and nothing
    // while the clock is frozen.
    static float ClockStep();

protected:
    // The entity's sprite while the fade runs: null when inactive, without a Sprite, or while the
    // clock is frozen (the sprite is then hidden).
    Sprite* RunningSprite();
    // Subscribes and restarts the fade.
    void Restart();

    float mFadeDuration = 2.0f;
    float mElapsed = 0.0f;
    bool mDone = false;
    bool mActive = true;
};

// Fades the entity's sprite from transparent to opaque; when it completes it starts the entity's
// fade-out, unless the entity is a splash screen, which starts it itself.
class BehaviourFadeIn : public BehaviourFade {
public:
    explicit BehaviourFadeIn(unsigned entityId = 0) : BehaviourFade(entityId) {}

    static std::string_view TypeName() { return "BehaviourFadeIn"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourFadeIn(*this); }

    // Starts transparent and hidden.
    void Init() override;
    void onUpdate(float dt) override;
};

// Fades the entity's sprite from opaque to transparent; when done it stays active and invisible.
class BehaviourFadeOut : public BehaviourFade {
public:
    explicit BehaviourFadeOut(unsigned entityId = 0) : BehaviourFade(entityId) {}

    static std::string_view TypeName() { return "BehaviourFadeOut"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourFadeOut(*this); }

    // Starts opaque, unless a fade-in on the entity sets the start.
    void Init() override;
    void onUpdate(float dt) override;
};

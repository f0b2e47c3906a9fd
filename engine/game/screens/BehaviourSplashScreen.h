#pragma once
#include <string>
#include <string_view>

#include "game/Behaviour.h"

// Shows its entity for "ScreenTime" seconds (after its fade-in and its animation are done), lets the
// player skip it once a share of that time has passed, starts its fade-out when the time is up and,
// when that is done, moves on: it deactivates the parent layer and activates the next layer, or
// switches to the next scene package. It moves on once.
class BehaviourSplashScreen : public Behaviour {
public:
    explicit BehaviourSplashScreen(unsigned entityId = 0) : Behaviour(entityId, BehaviourType::SplashScreen) {}

    static std::string_view TypeName() { return "BehaviourSplashScreen"; }
    std::string_view Name() const override { return TypeName(); }
    Component* Clone() const { return new BehaviourSplashScreen(*this); }

    // The Behaviour keys, then every key of the screen, each when present.
    void Read(rapidjson::Value& object) override;
    void Write(PrettyWriter& writer) const override;

    void onUpdate(float dt) override;

    // Ends the screen: on its next update it fades out and moves on.
    void Finish() { mTimer = -1.0f; }

    float ScreenTime() const { return mScreenTime; }
    float Timer() const { return mTimer; }
    bool MovedOn() const { return mMovedOn; }

private:
    // Whether the player asks to skip this frame: F, Space or Enter pressed now, or the left mouse
    // button held.
    static bool SkipAsked();
    // True while the entity's fade-in or animation still runs.
    bool WaitingForIntro();
    void MoveOn();

    float mScreenTime = 0.0f;
    float mTimer = 5.0f;
    std::string mParentScene;
    std::string mNextScene;
    std::string mNextScenePackage;
    bool mSkippable = false;
    float mSkippablePastPercent = 20.0f;
    bool mSwitchPackage = false;
    bool mMovedOn = false;
};

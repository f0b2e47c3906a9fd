/*
 * Runs a timed screen as a small per-frame state machine: wait for the intro, count mTimer down,
 * fade out, move on. The sign of mTimer is the phase: zero or more means still showing, below zero
 * means ending, which is why Finish only has to store a negative value. A skip goes straight to
 * MoveOn without the fade-out. mMovedOn then blocks all further updates.
 */
#include "game/screens/BehaviourSplashScreen.h"

#include "core/Input.h"
#include "core/InputBackend.h"
#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "ecs/ECS.h"
#include "game/BehaviourSupport.h"
#include "game/screens/BehaviourFade.h"
#include "graphics/Animation.h"
#include "scene/QWSceneManager.h"
#include "scene/Scene.h"

namespace {

// A frame longer than this leaves the timer untouched, so one long stall cannot use up the
// screen's time.
constexpr float kLongestCountedFrame = 5.0f;
constexpr int kKeyF = 70, kKeySpace = 32, kKeyEnter = 257;
constexpr int kLeftMouse = 0;

} // namespace

void BehaviourSplashScreen::Read(rapidjson::Value& object) {
    Behaviour::Read(object);
    if (JsonHelper::Has(object, "ScreenTime")) {
        BehaviourSupport::ReadFloat(*this, object, "ScreenTime", mScreenTime);
        // The countdown starts from the value just read. Without the key a fresh object keeps
        // mScreenTime 0 and mTimer 5, so it still counts down from 5, but the skip share is not
        // passed until the timer falls below zero.
        mTimer = mScreenTime;
    }
    BehaviourSupport::ReadString(*this, object, "ParentScene", mParentScene);
    BehaviourSupport::ReadString(*this, object, "NextScene", mNextScene);
    BehaviourSupport::ReadString(*this, object, "NextScenePKG", mNextScenePackage);
    BehaviourSupport::ReadBool(*this, object, "IsSkippable", mSkippable);
    BehaviourSupport::ReadFloat(*this, object, "SkippablePastPercent", mSkippablePastPercent);
    BehaviourSupport::ReadBool(*this, object, "SwitchScenePKG", mSwitchPackage);
}

void BehaviourSplashScreen::Write(PrettyWriter& writer) const {
    writer.StartObject();
    BehaviourSupport::WriteTypeAndStates(writer, TypeName());
    BehaviourSupport::WriteFloat(writer, "ScreenTime", mScreenTime);
    BehaviourSupport::WriteString(writer, "ParentScene", mParentScene);
    BehaviourSupport::WriteString(writer, "NextScene", mNextScene);
    BehaviourSupport::WriteString(writer, "NextScenePKG", mNextScenePackage);
    BehaviourSupport::WriteBool(writer, "IsSkippable", mSkippable);
    BehaviourSupport::WriteFloat(writer, "SkippablePastPercent", mSkippablePastPercent);
    BehaviourSupport::WriteBool(writer, "SwitchScenePKG", mSwitchPackage);
    writer.EndObject();
}

bool BehaviourSplashScreen::SkipAsked() {
    return Input::KeyPressed(kKeyF) || Input::KeyPressed(kKeySpace) || Input::KeyPressed(kKeyEnter) ||
           InputBackend::slot.Get()->MouseButtonDown(kLeftMouse);
}

// A missing component counts as finished. While this returns true the timer stands still and skip
// input is not looked at.
bool BehaviourSplashScreen::WaitingForIntro() {
    auto* fadeIn = FindComponent<BehaviourFadeIn>();
    if (fadeIn != nullptr && !fadeIn->IsDone())
        return true;
    auto* animation = FindComponent<Animation>();
    return animation != nullptr && !animation->IsDone();
}

void BehaviourSplashScreen::onUpdate(float) {
    ECS* ecs = ParentECS();
    const Scene* layer = Scene::Of(ecs);
    // A frozen clock or an inactive layer holds every phase, the fade-out included.
    if (mMovedOn || Time::IsFrozen() || layer == nullptr || !layer->mActive)
        return;
    if (mTimer >= 0.0f) {
        if (Time::UnscaledDt() > kLongestCountedFrame || WaitingForIntro())
            return;
        mTimer -= BehaviourFade::ClockStep();
        // Elapsed time against the required share. With a ScreenTime of 10 and 20 percent,
        // skipping opens once more than 2 has elapsed, that is when mTimer is below 8.
        const bool pastShare = mScreenTime - mTimer > mSkippablePastPercent * 0.01f * mScreenTime;
        if (mSkippable && pastShare && SkipAsked()) {
            MoveOn();
            return;
        }
        // A timer of exactly 0 still shows the screen. The frame that takes it below zero falls
        // through and starts the fade-out at once.
        if (mTimer >= 0.0f)
            return;
    }
    if (auto* fadeOut = FindComponent<BehaviourFadeOut>()) {
        // Set again on each update until the fade is done. An entity without a fade-out moves on
        // in the same frame.
        fadeOut->IsActive() = true;
        if (!fadeOut->IsDone())
            return;
    }
    MoveOn();
}

void BehaviourSplashScreen::MoveOn() {
    // Once: the parent layer need not be the screen's own, so later frames would switch again.
    mMovedOn = true;
    QWSceneManager* scenes = QWSceneManager::Instance();
    // mMovedOn is already set here, so a missing manager is logged once and the move is not
    // retried.
    if (scenes == nullptr) {
        Log::Line() << "BehaviourSplashScreen of entity " << ID() << ": no scene manager to move on with";
        return;
    }
    scenes->deactivateScene(mParentScene);
    if (mSwitchPackage)
        scenes->SwitchScene(mNextScenePackage, false, -1.0f);
    else
        scenes->activateScene(mNextScene);
}

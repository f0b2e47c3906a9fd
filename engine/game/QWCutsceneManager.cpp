/*
 * Tracks which registered cut-scene is current and keeps the controls manager in step with it.
 * Starting, ending or resetting a scene finishes in HandOverControls, which lends out the forced
 * actions or takes the controls back depending on CutsceneActive. The forced set outlives a scene:
 * ending one leaves it filled for the next, until ReleaseAction or Shutdown removes entries.
 */
#include "game/QWCutsceneManager.h"

#include <algorithm>

#include "core/QWEngine.h"

QWCutsceneManager::QWCutsceneManager() : mCutscenes{"ViewHighGround", "TestIt"} {}

void QWCutsceneManager::Init() {}

void QWCutsceneManager::Unload() {
    // An instance that is not the registered one must not release controls the registered manager
    // may have forced.
    if (QWEngine::Instance().Get<QWCutsceneManager>() != this)
        return;
    if (auto* controls = QWEngine::Instance().Get<QWControlsManager>())
        controls->ReleaseControls();
}

void QWCutsceneManager::Shutdown() {
    // Reset comes first so that the controls are handed back before the forced set is emptied.
    Reset(0);
    mForced.Clear();
}

void QWCutsceneManager::Reset(int) {
    mCurrent = "None";
    mHasPlayed = false;
    mPausedDuringCutscene = false;
    HandOverControls();
}

void QWCutsceneManager::AddCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) == mCutscenes.end())
        mCutscenes.emplace_back(name);
}

void QWCutsceneManager::ActivateCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) == mCutscenes.end())
        return;
    // mHasPlayed is not cleared here, so after an earlier scene it stays true while this one runs.
    mCurrent = name;
    HandOverControls();
}

void QWCutsceneManager::DeactivateCutscene() {
    mCurrent = "None";
    mHasPlayed = true;
    mPausedDuringCutscene = false;
    HandOverControls();
}

void QWCutsceneManager::FinishCutscene() {
    mCurrent = "None";
    mHasPlayed = true;
    HandOverControls();
}

bool QWCutsceneManager::CutsceneActive() const { return mCurrent != "" && mCurrent != " " && mCurrent != "None"; }

bool QWCutsceneManager::ActionIsForced(QWControlsManager::InputAction action, ForcedInputType type) const {
    return mForced.IsForced(action, type);
}

void QWCutsceneManager::ForceAction(QWControlsManager::InputAction action, ForcedInputType type) {
    mForced.Force(action, type);
    // Outside a scene the change just waits in mForced until ActivateCutscene hands it over.
    if (CutsceneActive())
        HandOverControls();
}

void QWCutsceneManager::ReleaseAction(QWControlsManager::InputAction action, ForcedInputType type) {
    mForced.Release(action, type);
    if (CutsceneActive())
        HandOverControls();
}

void QWCutsceneManager::HandOverControls() {
    if (QWEngine::Instance().Get<QWCutsceneManager>() != this)
        return;
    auto* controls = QWEngine::Instance().Get<QWControlsManager>();
    if (controls == nullptr)
        return;
    if (CutsceneActive())
        controls->ForceControls(mForced);
    else
        controls->ReleaseControls();
}

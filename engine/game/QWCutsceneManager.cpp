#include "game/QWCutsceneManager.h"

#include <algorithm>

QWCutsceneManager::QWCutsceneManager() : mCutscenes{"ViewHighGround", "TestIt"} {}

void QWCutsceneManager::Init() {}

void QWCutsceneManager::Update() {}

void QWCutsceneManager::Shutdown() {
    Reset(0);
    mForcedActions.clear();
}

void QWCutsceneManager::Reset(int) {
    mCurrent = "None";
    mHasPlayed = false;
    mPausedDuringCutscene = false;
}

void QWCutsceneManager::AddCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) == mCutscenes.end())
        mCutscenes.emplace_back(name);
}

void QWCutsceneManager::ActivateCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) != mCutscenes.end())
        mCurrent = name;
}

void QWCutsceneManager::DeactivateCutscene() {
    mCurrent = "None";
    mHasPlayed = true;
    mPausedDuringCutscene = false;
}

bool QWCutsceneManager::CutsceneActive() const {
    return mCurrent != "" && mCurrent != " " && mCurrent != "None";
}

bool QWCutsceneManager::ActionIsForced(QWControlsManager::InputAction action, ForcedInputType type) const {
    const auto it = mForcedActions.find(action);
    return it != mForcedActions.end() && it->second == type;
}

void QWCutsceneManager::ForceAction(QWControlsManager::InputAction action, ForcedInputType type) {
    mForcedActions.emplace(action, type);
}

void QWCutsceneManager::ReleaseAction(QWControlsManager::InputAction action, ForcedInputType type) {
    const auto it = mForcedActions.find(action);
    if (it != mForcedActions.end() && it->second == type)
        mForcedActions.erase(it);
}

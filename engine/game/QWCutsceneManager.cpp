#include "game/QWCutsceneManager.h"

void QWCutsceneManager::Init() {}

void QWCutsceneManager::Update() {}

void QWCutsceneManager::Shutdown() { mCurrent = "None"; }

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

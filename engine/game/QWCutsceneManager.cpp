#include "game/QWCutsceneManager.h"

#include <algorithm>

#include "core/QWEngine.h"

QWCutsceneManager::QWCutsceneManager() : mCutscenes{"ViewHighGround", "TestIt"} {}

void QWCutsceneManager::Init() {}

void QWCutsceneManager::Update() { HoldControls(CutsceneActive()); }

void QWCutsceneManager::Unload() { HoldControls(false); }

void QWCutsceneManager::Shutdown() {
    Reset(0);
    mForcedActions.clear();
}

void QWCutsceneManager::Reset(int) {
    mCurrent = "None";
    mHasPlayed = false;
    mPausedDuringCutscene = false;
    HoldControls(false);
}

void QWCutsceneManager::AddCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) == mCutscenes.end())
        mCutscenes.emplace_back(name);
}

void QWCutsceneManager::ActivateCutscene(std::string_view name) {
    if (std::find(mCutscenes.begin(), mCutscenes.end(), name) == mCutscenes.end())
        return;
    mCurrent = name;
    HoldControls(CutsceneActive());
}

void QWCutsceneManager::DeactivateCutscene() {
    mCurrent = "None";
    mHasPlayed = true;
    mPausedDuringCutscene = false;
    HoldControls(false);
}

bool QWCutsceneManager::CutsceneActive() const { return mCurrent != "" && mCurrent != " " && mCurrent != "None"; }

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

bool QWCutsceneManager::Decides(QWControlsManager::InputAction action, int query, bool& forced) const {
    // A scene may end between two updates: only a current one decides.
    if (!CutsceneActive())
        return false;
    forced = ActionIsForced(action, static_cast<ForcedInputType>(query));
    return true;
}

void QWCutsceneManager::HoldControls(bool hold) {
    auto* controls = QWEngine::Instance().Get<QWControlsManager>();
    if (controls == nullptr)
        return;
    if (hold)
        controls->SetForcedControls(this);
    else if (controls->GetForcedControls() == this)
        controls->SetForcedControls(nullptr);
}

#include "game/boss/BossFightButtons.h"

#include "core/EventList.h"
#include "core/QWEngine.h"
#include "game/GameCodePackages.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"
#include "ui/ButtonFunctionList.h"

namespace buttonfn {

namespace {

// Any cut-scene ends without counting as played and holds nothing paused, the game resumes and no
// player health is carried.
void LeaveBossFight() {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->Reset(0);
    EventList::ResumeGameEvent().Invoke(1);
    if (auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>())
        checkpoints->SetLastHealth(-1.0f);
}

} // namespace

void RestartBossFight(Collider*, Component&) {
    LeaveBossFight();
    SwitchPackage(gamepackages::kThroneRoom);
}

void QuitBossFight(Collider*, Component&) {
    LeaveBossFight();
    ResetPausedOnLoad();
    OpenMenu("Settings Menu", true);
    SwitchPackage(gamepackages::kMainMenu);
}

} // namespace buttonfn

/*
 * Supplies the script of the defeat scene and the steps around it: Init registers the cut-scene,
 * Blocks hands out the table, and Close ends the cut-scene before it switches the package. A
 * missing module is reported and does not stop the other step of Close.
 */
#include "game/tree_leaves/boss/BossAction_Defeated.h"

#include "core/QWEngine.h"
#include "game/GameCodePackages.h"
#include "game/QWCutsceneManager.h"
#include "scene/QWSceneManager.h"

namespace {

constexpr SceneBlock kBlocks[] = {
    {.name = "Defeated Silent", .cycle = "Downed", .sound = "TO_EXPLORE_BGM"},
    {.name = "Defeated Line", .text = "I yield."},
};

} // namespace

void BossAction_Defeated::Init() {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->AddCutscene("BossDefeated");
    else
        NoModule("cut-scene module");
}

// The span points into static storage, so it stays valid after the call.
std::span<const SceneBlock> BossAction_Defeated::Blocks() const { return kBlocks; }

void BossAction_Defeated::Close() {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->DeactivateCutscene();
    else
        NoModule("cut-scene module");
    if (QWSceneManager* scenes = QWSceneManager::Instance())
        scenes->SwitchScene(gamepackages::kTakeOverCredits, false, -1.0f);
    else
        NoModule("scene manager");
}

/*
 * Supplies the script of the scene after the player's defeat and hands over to the continue menu.
 * Close raises the cut-scene manager's paused flag and Shutdown lowers it again, so the two must
 * stay paired. In Close the pause goes out first, then the menu is activated, then the sounds
 * change.
 */
#include "game/tree_leaves/boss/BossAction_PityPlayerOnDefeat.h"

#include "game/tree_leaves/boss/BossNode.h"
#include "core/EventList.h"
#include "core/QWEngine.h"
#include "game/QWCutsceneManager.h"
#include "scene/QWSceneManager.h"

namespace {

constexpr SceneBlock kBlocks[] = {
    {.name = "Win Silent", .cycle = "Idle_Forward"},
    {.name = "Pity Line",
     .text = "You should never have come here, boy.",
     .cycle = "Dressing",
     .restart = true,
     .sheet = "Powerless"},
    {.name = "End Lines", .text = " ", .cycle = "Speech"},
};

} // namespace

void BossAction_PityPlayerOnDefeat::Init() {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->AddCutscene("BossPity");
    else
        NoModule("cut-scene module");
}

void BossAction_PityPlayerOnDefeat::Shutdown() {
    // Clears the flag without checking that Close had set it. A missing module is ignored here,
    // while Init and Close report it.
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->PausedDuringCutscene(false);
}

std::span<const SceneBlock> BossAction_PityPlayerOnDefeat::Blocks() const { return kBlocks; }

void BossAction_PityPlayerOnDefeat::Close() {
    // Sent before the managers are looked up, so the pause event goes out even when either is
    // missing.
    EventList::PauseGameEvent().Invoke(1);
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->PausedDuringCutscene(true);
    else
        NoModule("cut-scene module");
    if (QWSceneManager* scenes = QWSceneManager::Instance())
        scenes->activateScene("Continue Menu");
    else
        NoModule("scene manager");
    // The stop is posted before the exploration music is requested; keep this order.
    BossNode::PostSound("STOP_ALL_BOSS");
    BossNode::PostSound("TO_EXPLORE_BGM");
}

/*
 * Holds the script of the introduction and the hooks that shorten and finish it. The checkpoint
 * manager's flag links the hooks: Close sets it when the introduction ends, and AfterAdvance reads
 * it on the first tick of a later run to skip the lines.
 */
#include "game/tree_leaves/boss/BossAction_Introduction.h"

#include "game/tree_leaves/boss/BossNode.h"
#include "core/Input.h"
#include "core/QWEngine.h"
#include "game/QWCheckpointManager.h"
#include "game/QWCutsceneManager.h"

namespace {

constexpr int kSkipKey = 262;

constexpr SceneBlock kBlocks[] = {
    {.name = "Line1", .text = "You've come a long way to reach my throne.", .cycle = "Speech"},
    {.name = "Line2", .text = "Seeing you struggle so, I ask you this."},
    {.name = "Line3", .text = "Why climb so high..."},
    {.name = "Undress", .text = "", .cycle = "Undressing"},
    {.name = "Last Line", .text = "...just to fall?"},
    {.name = "End Lines", .text = ""},
};

} // namespace

void BossAction_Introduction::AfterAdvance() {
    // A retry goes straight to the battle: the player has heard the lines.
    bool retry = false;
    // The flag is dropped before the lookup, so the checkpoint is consulted once per leaf. A
    // missing checkpoint manager counts as not seen.
    if (mFirstTick) {
        mFirstTick = false;
        auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>();
        retry = checkpoints != nullptr && checkpoints->IntroductionSeen();
    }
    // Only empties the sequence; the closing steps stay in Close.
    if (retry || (BossNode::DebugOn() && Input::KeyReleased(kSkipKey)))
        mSequence.Clear();
}

std::span<const SceneBlock> BossAction_Introduction::Blocks() const { return kBlocks; }

void BossAction_Introduction::Close() {
    if (auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>())
        cutscenes->DeactivateCutscene();
    else
        NoModule("cut-scene module");
    // A missing checkpoint manager is passed over without a report, and the music still starts.
    if (auto* checkpoints = QWEngine::Instance().Get<QWCheckpointManager>())
        checkpoints->SetIntroductionSeen(true);
    BossNode::PostSound("TO_BATTLE_BGM");
}

/*
 * Drives a boss scene from a BlockSequence that decides when blocks change, while the derived
 * scene supplies the table of entry actions and the closing step. A tick advances the sequence,
 * gives the derived scene its hook, and then either closes or enters the current block. Enter
 * looks the block up by name and hands its text to Say and its cycle to Play.
 */
#include "game/tree_leaves/boss/BossSequenceLeaf.h"

#include "audio/QWSound.h"
#include "core/JsonHelper.h"
#include "graphics/Animator.h"
#include "ui/TextManager.h"

void BossSequenceLeaf::Read(rapidjson::Value& value) {
    if (const rapidjson::Value* blocks = JsonHelper::Find(value, "SequenceBlocks"))
        mSequence.Read(*blocks);
}

BranchStatus BossSequenceLeaf::Tick() {
    if (!mSequence.Running())
        mSequence.Start();
    // The hook runs before the end check, so a change it makes to the sequence takes effect in
    // this same tick.
    mSequence.Advance();
    AfterAdvance();
    if (mSequence.IsFinished()) {
        Close();
        mSequence.Stop();
        return mStatus = BranchStatus::Success;
    }
    // A block is marked only when Enter knew its name; an unknown one is looked up again on each
    // tick until the sequence moves on.
    if (!mSequence.IsCurrentBlockEntered() && Enter(mSequence.CurrentBlockName()))
        mSequence.MarkCurrentBlockEntered();
    return mStatus = BranchStatus::Running;
}

Branch* BossSequenceLeaf::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* scene = dynamic_cast<BossSequenceLeaf*>(copy))
        scene->mSequence = mSequence;
    return copy;
}

bool BossSequenceLeaf::Enter(const std::string& block) {
    for (const SceneBlock& known : Blocks()) {
        if (block != known.name)
            continue;
        if (known.sound != nullptr)
            QWSound::PostEvent(known.sound, QWSound::UniversalGOID());
        if (known.text != nullptr)
            Say(known.text);
        if (known.cycle != nullptr)
            Play(known);
        return true;
    }
    return false;
}

void BossSequenceLeaf::Say(std::string_view text) {
    if (TextManager* speech = BranchContext::ComponentOf<TextManager>(*this))
        speech->UpdateText(text);
    else
        mNoText.Report(*this, "TextManager to speak with");
}

void BossSequenceLeaf::Play(const SceneBlock& block) {
    Animator* animator = BranchContext::ComponentOf<Animator>(*this);
    if (animator == nullptr) {
        mNoAnimator.Report(*this, "Animator to play its scene on");
        return;
    }
    if (block.sheet != nullptr)
        animator->SetSpriteSheet(block.sheet);
    // The sheet has already been set by now, even when the cycle is left running.
    if (block.restart && animator->IsCurrentAnim(block.cycle))
        return;
    animator->Play(block.cycle, block.restart);
}

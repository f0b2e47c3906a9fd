#pragma once
#include <span>
#include <string>
#include <string_view>

#include "behaviour_tree/Branch.h"
#include "behaviour_tree/BranchContext.h"
#include "game/tree_leaves/sequence/BlockSequence.h"

class Animator;

// What a block of a boss scene does as it becomes current; each step is left out when null. The
// text replaces the boss's speech; the sheet becomes the Animator's sprite sheet before the cycle
// plays; with `restart` the cycle restarts, unless it is already the current one.
struct SceneBlock {
    const char* name;
    const char* text = nullptr;
    const char* cycle = nullptr;
    bool restart = false;
    const char* sheet = nullptr;
    const char* sound = nullptr;
};

// The base of the boss's scripted scenes: a block sequence read from "SequenceBlocks" runs one block
// after another; as each block becomes current the scene runs that block's entry action once (a
// name it does not know is waited through), and when the last block has ended it runs its closing
// actions and succeeds. Ticked again after that, it plays the scene from the start.
//
// The entry actions speak through the boss entity's TextManager and play cycles on its Animator; an
// entity without them is reported once and the scene runs on without those steps, so that its
// closing actions (which end the cut-scene) still happen.
struct BossSequenceLeaf : Leaf {
    BlockSequence mSequence;

    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    // The whole sequence state.
    Branch* Clone() override;

protected:
    // Between the advance and the end check (the introduction's debug skip).
    virtual void AfterAdvance() {}
    // The blocks the scene knows.
    virtual std::span<const SceneBlock> Blocks() const = 0;
    virtual void Close() = 0;

    // Reports, once, a module the closing actions need and do not find.
    void NoModule(std::string_view what) { mNoModule.Report(*this, what); }

private:
    // Runs the entry action of `block`; false for a name the scene does not know.
    bool Enter(const std::string& block);
    // Sets the boss's speech text (unchanged when it is the same).
    void Say(std::string_view text);
    void Play(const SceneBlock& block);

    MissingNote mNoText;
    MissingNote mNoAnimator;
    MissingNote mNoModule;
};

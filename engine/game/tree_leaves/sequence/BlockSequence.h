#pragma once
#include <string>
#include <vector>

#include <rapidjson/document.h>

// A timeline of named blocks: the blocks run one after another, each for its length, and advance by
// the frame time. A node that owns one reacts to the names as each block becomes current.
class BlockSequence {
public:
    struct Block {
        // Seconds from the start of the sequence: the lengths of this block and all before it.
        float mEndTime = 0.0f;
        // Set by the owner once it has run the block's entry action.
        bool mEntered = false;
        std::string mName;
    };

    // From an array of {"Length": seconds, "BlockName": name}; elements that are not objects are
    // skipped. A block without a numeric "Length" lasts no time: it ends where the block before it
    // ends (a wrong type is reported in one line). A value that is not an array changes nothing.
    void Read(const rapidjson::Value& value);

    // Every block pending again, the first current, nothing entered, elapsed 0, running.
    void Start();
    // Adds the frame time; once elapsed passes the current block's end time that block is removed.
    // At most one block goes per call, so after a long frame the next ones end on the next calls.
    void Advance();
    // Running with no block pending.
    bool IsFinished() const { return mRunning && mPending.empty(); }
    // Drops every pending block.
    void Clear() { mPending.clear(); }
    // The owner has run its closing actions: the next run starts from the first block.
    void Stop() { mRunning = false; }

    // The current block; an empty name and "entered" when nothing is pending.
    const std::string& CurrentBlockName() const;
    bool IsCurrentBlockEntered() const { return mPending.empty() || mPending.back().mEntered; }
    void MarkCurrentBlockEntered();

    // One tick as every owner runs it: start when not running, advance, and, unless finished, hand the
    // current block's name to `enter` when the block is not entered yet; `enter` answers whether it
    // knows the name, and a known block is marked entered. True when the sequence has finished: the
    // owner then runs its closing actions and calls Stop.
    template <class Enter>
    bool Step(Enter&& enter) {
        if (!mRunning)
            Start();
        Advance();
        if (IsFinished())
            return true;
        if (!IsCurrentBlockEntered() && enter(CurrentBlockName()))
            MarkCurrentBlockEntered();
        return false;
    }

    const std::vector<Block>& Blocks() const { return mBlocks; }
    size_t PendingCount() const { return mPending.size(); }
    float Elapsed() const { return mElapsed; }
    bool Running() const { return mRunning; }

private:
    std::vector<Block> mBlocks;
    // The blocks still to come, the current one last.
    std::vector<Block> mPending;
    float mElapsed = 0.0f;
    bool mRunning = false;
};

/*
 * Turns block lengths into end times and plays them against one elapsed clock. Start copies the
 * blocks into mPending in reverse, so the current one sits at the back and Advance removes it with
 * a pop. mBlocks stays untouched for the next run.
 */
#include "game/tree_leaves/sequence/BlockSequence.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/Time.h"

void BlockSequence::Read(const rapidjson::Value& value) {
    if (!value.IsArray())
        return;
    mBlocks.clear();
    float endTime = 0.0f;
    for (const rapidjson::Value& element : value.GetArray()) {
        if (!element.IsObject())
            continue;
        Block block;
        block.mName = JsonHelper::GetString(element, "BlockName");
        if (JsonHelper::IsNumber(element, "Length"))
            endTime += JsonHelper::GetFloat(element, "Length");
        else if (JsonHelper::Has(element, "Length"))
            Log::Line() << "BlockSequence: \"Length\" of block \"" << block.mName
                        << "\" is not a number; the block lasts no time";
        // Lengths 2, 3 and 1 give end times 2, 5 and 6.
        block.mEndTime = endTime;
        mBlocks.push_back(std::move(block));
    }
}

void BlockSequence::Start() {
    mPending.clear();
    for (auto it = mBlocks.rbegin(); it != mBlocks.rend(); ++it)
        mPending.push_back(*it);
    mElapsed = 0.0f;
    mRunning = true;
}

void BlockSequence::Advance() {
    if (mPending.empty())
        return;
    mElapsed += Time::DeltaTime();
    if (mElapsed > mPending.back().mEndTime)
        mPending.pop_back();
}

// The static empty string keeps the returned reference valid when nothing is pending; otherwise it
// lasts only until mPending changes.
const std::string& BlockSequence::CurrentBlockName() const {
    static const std::string none;
    return mPending.empty() ? none : mPending.back().mName;
}

void BlockSequence::MarkCurrentBlockEntered() {
    // Marks the pending copy only, so the next Start brings the block back not entered.
    if (!mPending.empty())
        mPending.back().mEntered = true;
}

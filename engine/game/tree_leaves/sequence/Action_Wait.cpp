/*
 * Counts down a delay chosen by the current cut-scene's name, then deactivates that cut-scene.
 * Read fills the default and the per-name delays; Tick picks one when no wait is under way or the
 * name has changed, and subtracts the frame time on each tick. Clearing mStarted at the end makes
 * the following tick choose again.
 */
#include "game/tree_leaves/sequence/Action_Wait.h"

#include "core/JsonHelper.h"
#include "core/Log.h"
#include "core/QWEngine.h"
#include "core/Time.h"
#include "game/QWCutsceneManager.h"

void Action_Wait::Read(rapidjson::Value& value) {
    if (!value.IsObject())
        return;
    ReadFloat(value, "WaitLength", mWaitLength);
    if (!JsonHelper::Has(value, "CutsceneWaitTimes"))
        return;
    const rapidjson::Value* entries = JsonHelper::GetArray(value, "CutsceneWaitTimes");
    if (entries == nullptr) {
        Log::Line() << "Behaviour tree: Action_Wait \"CutsceneWaitTimes\" is not an array; it is ignored";
        return;
    }
    for (const rapidjson::Value& entry : entries->GetArray()) {
        if (!entry.IsObject() || !JsonHelper::IsString(entry, "CutsceneName"))
            continue;
        float delay = 0.0f;
        ReadFloat(entry, "Delay", delay);
        // emplace does not overwrite, so a further Read also keeps the delays already stored.
        mWaitTimes.emplace(JsonHelper::GetString(entry, "CutsceneName"), delay);
    }
}

BranchStatus Action_Wait::Tick() {
    auto* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    // A cut-scene ended from outside (by a death) leaves the countdown to the next one afresh.
    if (!mStarted || (cutscenes != nullptr && cutscenes->CurrentCutsceneName() != mWaitingFor)) {
        // The default is set first and a named entry replaces it: with "WaitLength" 2 and an entry
        // of 0.5 for the current name, the countdown is 0.5.
        mCountdown = mWaitLength;
        mWaitingFor = cutscenes != nullptr ? cutscenes->CurrentCutsceneName() : std::string_view();
        if (cutscenes != nullptr) {
            auto found = mWaitTimes.find(cutscenes->CurrentCutsceneName());
            if (found != mWaitTimes.end())
                mCountdown = found->second;
        }
        mStarted = true;
    }
    // The test precedes the subtraction, so the tick that uses up the time still returns Running.
    // A wait of 0.03 with frames of 0.02 goes to 0.01, then to -0.01, and ends on the third tick;
    // a wait of 0 ends on its first.
    if (mCountdown > 0.0f) {
        mCountdown -= Time::DeltaTime();
        return mStatus = BranchStatus::Running;
    }
    mStarted = false;
    if (cutscenes != nullptr)
        cutscenes->DeactivateCutscene();
    else
        mMissing.Report(*this, "cut-scene module");
    return mStatus = BranchStatus::Success;
}

Branch* Action_Wait::Clone() {
    Branch* copy = Branch::Clone();
    if (auto* wait = dynamic_cast<Action_Wait*>(copy)) {
        wait->mWaitLength = mWaitLength;
        wait->mWaitTimes = mWaitTimes;
        wait->mStarted = mStarted;
        wait->mWaitingFor = mWaitingFor;
        wait->mCountdown = mWaitLength;
    }
    return copy;
}

/*
 * Gates a child on the state of the cut-scene manager. Read collects the accepted names and the
 * wait flag, Tick tests them in turn and reaches the child only when all tests hold, and Clone
 * carries both settings over. A failed test returns Failure without ticking the child.
 */
#include "game/tree_leaves/enemy/Check_CutsceneActive.h"

#include "core/Log.h"
#include "game/tree_leaves/enemy/EnemyNode.h"
#include "core/JsonHelper.h"
#include "core/QWEngine.h"
#include "game/QWCutsceneManager.h"

void Check_CutsceneActive::Read(rapidjson::Value& value) {
    if (const rapidjson::Value* names = JsonHelper::Find(value, "CutsceneName")) {
        if (!names->IsArray()) {
            Log::Line()
                << "Behaviour tree: Check_CutsceneActive \"CutsceneName\" is not an array of names; it is ignored";
        } else {
            for (const rapidjson::Value& name : names->GetArray()) {
                // Names go into a set, so duplicates collapse. If no entry is a string the set
                // stays empty, and the node then acts as if no names were given.
                if (name.IsString())
                    mNames.emplace(name.GetString(), name.GetStringLength());
                else
                    Log::Line() << "Behaviour tree: Check_CutsceneActive \"CutsceneName\" holds an entry that is not a "
                                   "string; it is skipped";
            }
        }
    }
    EnemyNode::ReadLiteralTrue(value, "WaitForAFinishedCutscene", mWaitForFinished);
    DecoratorBranch::Read(value);
}

BranchStatus Check_CutsceneActive::Tick() {
    if (BranchContext::BoardOf(*this) == nullptr)
        return mStatus = BranchStatus::Failure;
    QWCutsceneManager* cutscenes = QWEngine::Instance().Get<QWCutsceneManager>();
    if (cutscenes == nullptr) {
        mMissing.Report(*this, "cut-scene module");
        return mStatus = BranchStatus::Failure;
    }
    // This test comes on top of the name test: with both configured, a matching cut-scene still
    // fails until one has finished.
    if (mWaitForFinished && !cutscenes->CutsceneHasPlayed())
        return mStatus = BranchStatus::Failure;
    // The two cases are opposites: an empty set wants no cut-scene active, a filled one wants the
    // current name to be in it.
    const bool passes =
        mNames.empty() ? !cutscenes->CutsceneActive() : mNames.find(cutscenes->CurrentCutsceneName()) != mNames.end();
    if (!passes)
        return mStatus = BranchStatus::Failure;
    return mStatus = TickChild(BranchStatus::Failure);
}

Branch* Check_CutsceneActive::Clone() {
    Branch* copy = DecoratorBranch::Clone();
    if (auto* check = dynamic_cast<Check_CutsceneActive*>(copy)) {
        check->mNames = mNames;
        check->mWaitForFinished = mWaitForFinished;
    }
    return copy;
}

#pragma once
#include <functional>
#include <set>
#include <string>

#include "behaviour_tree/DecoratorBranch.h"
#include "behaviour_tree/BranchContext.h"

// Guards a subtree by the cut-scene that plays: with names in "CutsceneName", it passes while one of
// them is current; without names, while no cut-scene is. With "WaitForAFinishedCutscene" it fails
// until some cut-scene has finished. Serves any entity's tree.
struct Check_CutsceneActive : DecoratorBranch {
    std::set<std::string, std::less<>> mNames;
    bool mWaitForFinished = false;

    // "CutsceneName" (an array of strings; other entries are reported and skipped),
    // "WaitForAFinishedCutscene" (true only for the literal true), then the child.
    void Read(rapidjson::Value& value) override;
    BranchStatus Tick() override;
    Branch* Clone() override;
    std::string_view GetName() const override { return "Check_CutsceneActive"; }

private:
    MissingNote mMissing;
};

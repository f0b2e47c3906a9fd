#pragma once
#include <map>
#include <string>
#include <string_view>

#include "game/tree_leaves/player/PlayerLeaf.h"

// Holds the current cut-scene for a while, then ends it. The wait is the cut-scene's own entry of
// "CutsceneWaitTimes", or "WaitLength" for a cut-scene without one; a new wait is chosen on the tick
// after each end.
struct Action_Wait : PlayerLeaf {
    float mWaitLength = 0.0f;
    // Seconds per cut-scene name.
    std::map<std::string, float, std::less<>> mWaitTimes;
    float mCountdown = 0.0f;
    // The cut-scene the countdown runs for; another one, current while it runs, starts its own.
    std::string mWaitingFor;
    bool mStarted = false;

    // "WaitLength" (a number) and "CutsceneWaitTimes" (an array of {"CutsceneName", "Delay"}: elements
    // that are not objects or have no string "CutsceneName" are skipped, "Delay" is 0 when absent, and
    // of two entries for one name the first counts).
    void Read(rapidjson::Value& value) override;
    void Init() override {}
    BranchStatus Tick() override;
    void Shutdown() override {}
    // Copies "WaitLength", the wait times and the started flag; the countdown starts at "WaitLength".
    Branch* Clone() override;
    std::string_view GetName() const override { return "Action_Wait"; }
};

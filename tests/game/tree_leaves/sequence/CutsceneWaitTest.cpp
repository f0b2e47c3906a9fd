#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/tree_leaves/player/PlayerTreeFixture.h"
#include "game/tree_leaves/sequence/Action_RunToDoor.h"
#include "game/tree_leaves/sequence/Action_TakeOver.h"
#include "game/tree_leaves/sequence/Action_Wait.h"

namespace {

using playertree::PlayerTreeFixture;

struct WaitCase {
    const char* name;
    const char* params;
    const char* cutscene;
    // Ticks that return Running before the one that ends the cut-scene. Every frame is 1/60 s and
    // the waits lie between frames: 0.26 s takes 16 frames, 0.51 s 31.
    int running;
};

const WaitCase kWaitCases[] = {
    {"TheCutscenesOwnDelay",
     R"({"WaitLength": 0.51, "CutsceneWaitTimes": [{"CutsceneName": "ViewHighGround", "Delay": 0.26}]})",
     "ViewHighGround", 16},
    {"WaitLengthForACutsceneWithoutAnEntry",
     R"({"WaitLength": 0.51, "CutsceneWaitTimes": [{"CutsceneName": "ViewHighGround", "Delay": 0.26}]})", "TestIt", 31},
    {"DelayZeroEndsAtOnce",
     R"({"WaitLength": 0.51, "CutsceneWaitTimes": [{"CutsceneName": "ViewHighGround", "Delay": 0}]})", "ViewHighGround",
     0},
    {"OfTwoEntriesForOneNameTheFirstCounts",
     R"({"CutsceneWaitTimes": [{"CutsceneName": "TestIt", "Delay": 0.26}, {"CutsceneName": "TestIt", "Delay": 2}]})",
     "TestIt", 16},
    // Skipped: an element that is no object, one without a name, one whose name is no string. The
    // last entry has no "Delay": 0.
    {"MalformedEntriesAreSkippedAndDelayDefaultsToZero",
     R"({"WaitLength": 0.26, "CutsceneWaitTimes": [7, {"Delay": 1}, {"CutsceneName": 3, "Delay": 1},
                                                   {"CutsceneName": "TestIt"}]})",
     "TestIt", 0},
    {"WaitTimesThatAreNoArrayAreIgnored", R"({"WaitLength": 0.26, "CutsceneWaitTimes": {"TestIt": 2}})", "TestIt", 16},
    {"NoParameters", "{}", "TestIt", 0},
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class CutsceneWait : public ::testing::TestWithParam<WaitCase> {};

} // namespace

TEST_P(CutsceneWait, HoldsTheCutsceneThenEndsIt) {
    const WaitCase& c = GetParam();
    PlayerTreeFixture f(playertree::LeafTree("Action_Wait", c.params));
    f.cutscenes.ActivateCutscene(c.cutscene);
    for (int tick = 0; tick < c.running; ++tick) {
        f.Frame();
        ASSERT_EQ(f.Status(), BranchStatus::Running) << tick;
        ASSERT_EQ(f.cutscenes.CurrentCutsceneName(), c.cutscene) << tick;
    }
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Success);
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "None");
    EXPECT_TRUE(f.cutscenes.CutsceneHasPlayed());
    EXPECT_FALSE(f.cutscenes.PausedDuringCutscene());
}

INSTANTIATE_TEST_SUITE_P(Table, CutsceneWait, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After it ends a cut-scene the leaf picks a new wait for whichever cut-scene is current then.
TEST(CutsceneWaitAgain, TheNextWaitFollowsTheCutsceneCurrentThen) {
    PlayerTreeFixture f(playertree::LeafTree(
        "Action_Wait", R"({"WaitLength": 0.26, "CutsceneWaitTimes": [{"CutsceneName": "TestIt", "Delay": 0}]})"));
    f.cutscenes.ActivateCutscene("TestIt");
    f.Frame();
    ASSERT_EQ(f.Status(), BranchStatus::Success);
    // No cut-scene now: "WaitLength".
    f.Frames(16);
    EXPECT_EQ(f.Status(), BranchStatus::Running);
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

// A cut-scene ended from outside while the leaf waits for it (the hero died): the next cut-scene gets
// a wait of its own, not what was left of the other's.
TEST(CutsceneWaitAgain, ACutsceneEndedFromOutsideLeavesTheNextItsOwnWait) {
    PlayerTreeFixture f(playertree::LeafTree(
        "Action_Wait",
        R"({"WaitLength": 0.51, "CutsceneWaitTimes": [{"CutsceneName": "ViewHighGround", "Delay": 0.26}]})"));
    f.cutscenes.ActivateCutscene("ViewHighGround");
    f.Frames(5);
    ASSERT_EQ(f.Status(), BranchStatus::Running);
    f.cutscenes.DeactivateCutscene();
    f.cutscenes.ActivateCutscene("TestIt");
    for (int tick = 0; tick < 31; ++tick) {
        f.Frame();
        ASSERT_EQ(f.Status(), BranchStatus::Running) << tick;
    }
    f.Frame();
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

// A clone is a fresh node of the same type with what each leaf keeps: the wait its times and the
// countdown set to "WaitLength", the ending its timeline; the run to the door starts as made.
TEST(SequenceLeafClones, CopyWhatEachLeafKeeps) {
    PlayerTreeFixture f(playertree::LeafTree(
        "Action_Wait", R"({"WaitLength": 0.26, "CutsceneWaitTimes": [{"CutsceneName": "TestIt", "Delay": 1}]})"));
    f.cutscenes.ActivateCutscene("TestIt");
    f.Frame();
    auto& wait = dynamic_cast<Action_Wait&>(f.Root());
    std::unique_ptr<Branch> copy(wait.Clone());
    auto* waitCopy = dynamic_cast<Action_Wait*>(copy.get());
    ASSERT_NE(waitCopy, nullptr);
    EXPECT_FLOAT_EQ(waitCopy->mWaitLength, 0.26f);
    EXPECT_EQ(waitCopy->mWaitTimes, wait.mWaitTimes);
    EXPECT_TRUE(waitCopy->mStarted);
    EXPECT_FLOAT_EQ(waitCopy->mCountdown, 0.26f);
    EXPECT_EQ(waitCopy->mStatus, BranchStatus::None);

    Action_TakeOver ending;
    rapidjson::Document doc;
    doc.Parse(R"({"SequenceBlocks": [{"Length": 2, "BlockName": "Wisp Line 1"}, {"Length": 1.5}]})");
    ending.Read(doc);
    ending.mSequence.Start();
    ending.mSequence.MarkCurrentBlockEntered();
    std::unique_ptr<Branch> endingCopy(ending.Clone());
    auto* takeOver = dynamic_cast<Action_TakeOver*>(endingCopy.get());
    ASSERT_NE(takeOver, nullptr);
    ASSERT_EQ(takeOver->mSequence.Blocks().size(), 2u);
    EXPECT_FLOAT_EQ(takeOver->mSequence.Blocks()[1].mEndTime, 3.5f);
    EXPECT_TRUE(takeOver->mSequence.Running());
    EXPECT_EQ(takeOver->mSequence.PendingCount(), 2u);
    EXPECT_EQ(takeOver->mSequence.CurrentBlockName(), "Wisp Line 1");
    EXPECT_TRUE(takeOver->mSequence.IsCurrentBlockEntered());

    Action_RunToDoor run;
    run.mStarted = true;
    run.mRunning = false;
    run.mForcedAction = QWControlsManager::MoveRight;
    std::unique_ptr<Branch> runCopy(run.Clone());
    auto* runToDoor = dynamic_cast<Action_RunToDoor*>(runCopy.get());
    ASSERT_NE(runToDoor, nullptr);
    EXPECT_FALSE(runToDoor->mStarted);
    EXPECT_TRUE(runToDoor->mRunning);
    EXPECT_EQ(runToDoor->mForcedAction, QWControlsManager::MoveLeft);
}

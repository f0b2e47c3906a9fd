#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BossActionWorld.h"
#include "core/EventList.h"
#include "support/LogCapture.h"

using namespace bosstree;

namespace {

constexpr const char* kLine1 = "You've come a long way to reach my throne.";

std::string SceneTree(const char* type, const std::string& blocks) {
    return WrappedLeaf(type, "{\"SequenceBlocks\": " + blocks + "}");
}

size_t Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

} // namespace

// The first line shows for two seconds with the speech cycle, then the text is cleared; the tick that
// passes three seconds ends the cut-scene, posts the battle music once and succeeds. The next tick
// plays the scene from the start.
TEST(BossIntroduction, SpeaksItsLineThenStartsTheBattle) {
    BossActionWorld f(SceneTree("BossAction_Introduction",
                                R"([{"Length": 2, "BlockName": "Line1"}, {"Length": 1, "BlockName": "End Lines"}])"));
    f.cutscenes.AddCutscene("BossIntro");
    f.cutscenes.ActivateCutscene("BossIntro");
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Text().Text(), kLine1);
    EXPECT_EQ(f.BossPlaying(), "Speech");
    int frames = 1;
    while (f.Text().Text() == kLine1 && frames < 300) {
        EXPECT_EQ(f.Tick(), kRunning);
        ++frames;
    }
    // Elapsed passes 2 s on the 121st frame of 1/60 s.
    EXPECT_EQ(frames, 121);
    EXPECT_EQ(f.Text().Text(), "");
    while (f.Tick() == kRunning && frames < 300)
        ++frames;
    ++frames;
    EXPECT_EQ(frames, 181);
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "None");
    EXPECT_EQ(Count(f.PostedNames(), "TO_BATTLE_BGM"), 1u);

    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Text().Text(), kLine1);
    EXPECT_EQ(Count(f.PostedNames(), "TO_BATTLE_BGM"), 1u);
}

// Every line of the introduction, and the undressing, in order.
TEST(BossIntroduction, EachBlockHasItsLine) {
    BossActionWorld f(SceneTree("BossAction_Introduction",
                                R"([{"Length": 0.5, "BlockName": "Line1"}, {"Length": 0.5, "BlockName": "Line2"},
                                {"Length": 0.5, "BlockName": "Line3"}, {"Length": 0.5, "BlockName": "Undress"},
                                {"Length": 0.5, "BlockName": "Last Line"}, {"Length": 0.5, "BlockName": "End Lines"}])"));
    std::vector<std::string> said;
    std::vector<std::string> played;
    for (int i = 0; i < 200 && f.Tick() == kRunning; ++i) {
        if (said.empty() || said.back() != f.Text().Text())
            said.emplace_back(f.Text().Text());
        if (played.empty() || played.back() != f.BossPlaying())
            played.push_back(f.BossPlaying());
    }
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(said, (std::vector<std::string>{kLine1, "Seeing you struggle so, I ask you this.", "Why climb so high...",
                                              "", "...just to fall?", ""}));
    EXPECT_EQ(played, (std::vector<std::string>{"Speech", "Undressing"}));
}

// A block the scene does not know is waited through without any action.
TEST(BossIntroduction, AnUnknownBlockIsWaitedThrough) {
    BossActionWorld f(SceneTree("BossAction_Introduction",
                                R"([{"Length": 1, "BlockName": "Pause"}, {"Length": 1, "BlockName": "Line2"}])"));
    f.Text().UpdateText("before");
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Text().Text(), "before");
    EXPECT_EQ(f.BossPlaying(), "Idle_Side");
    f.Frames(2);
    EXPECT_EQ(f.Text().Text(), "Seeing you struggle so, I ask you this.");
}

struct SkipCase {
    const char* name;
    bool debug;
    int key;
    BranchStatus status;
};

constexpr SkipCase kSkips[] = {
    {"debug on, Right released", true, 262, kSuccess},
    {"debug off", false, 262, kRunning},
    {"debug on, another key", true, 263, kRunning},
};

// With the debug option on, releasing the Right arrow key ends the introduction at once.
TEST(BossIntroduction, TheDebugSkip) {
    for (const SkipCase& c : kSkips) {
        SCOPED_TRACE(c.name);
        BossActionWorld f(SceneTree("BossAction_Introduction",
                                    R"([{"Length": 5, "BlockName": "Line1"}, {"Length": 5, "BlockName": "Line2"}])"));
        f.options.debugOn = c.debug;
        f.Frame();
        f.ReleaseKey(c.key);
        EXPECT_EQ(f.BossStatus(), c.status);
        EXPECT_EQ(Count(f.PostedNames(), "TO_BATTLE_BGM"), c.status == kSuccess ? 1u : 0u);
    }
}

// The defeat: registered as "BossDefeated"; the exploration music returns as the boss goes down, it
// yields, and at the end the cut-scene ends and the game switches to the credits package.
TEST(BossDefeated, GoesDownYieldsAndSwitchesToTheCredits) {
    BossActionWorld f(SceneTree("BossAction_Defeated", R"([{"Length": 1, "BlockName": "Defeated Silent"},
                                                       {"Length": 1, "BlockName": "Defeated Line"}])"));
    const auto& names = f.cutscenes.Cutscenes();
    EXPECT_NE(std::find(names.begin(), names.end(), "BossDefeated"), names.end());
    f.cutscenes.ActivateCutscene("BossDefeated");
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Downed");
    EXPECT_EQ(f.PostedNames(), std::vector<std::string>{"TO_EXPLORE_BGM"});
    f.Frames(61);
    EXPECT_EQ(f.Text().Text(), "I yield.");
    EXPECT_FALSE(f.scenes.SwitchPending());
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "BossDefeated");
    f.FramesUntil([&] { return f.BossStatus() == kSuccess; }, 120);
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "None");
    EXPECT_TRUE(f.scenes.SwitchPending());
    EXPECT_EQ(f.scenes.SwitchTarget(), "TakeOverCredits");
}

// The pity scene after the player's defeat: the boss faces the player, pities them and dresses on the
// "Powerless" sheet, falls silent; at the end the game pauses, the continue menu shows and the boss's
// sounds stop before the exploration music returns. Its Shutdown clears the paused flag again.
TEST(BossPity, PausesShowsTheContinueMenuAndStopsTheBoss) {
    BossActionWorld f(SceneTree("BossAction_PityPlayerOnDefeat", R"([{"Length": 0.5, "BlockName": "Win Silent"},
        {"Length": 0.5, "BlockName": "Pity Line"}, {"Length": 0.5, "BlockName": "End Lines"}])"));
    int pauses = 0;
    int pausedWith = 0;
    EventList::PauseGameEvent().Subscribe(
        [&](int value) {
            ++pauses;
            pausedWith = value;
        },
        "BossPityTest");
    const auto& names = f.cutscenes.Cutscenes();
    EXPECT_NE(std::find(names.begin(), names.end(), "BossPity"), names.end());
    f.Boss().SetElement(BehaviourUnit::Fire);
    f.BossAnim().SetSpriteSheet("Fire");
    f.cutscenes.ActivateCutscene("BossPity");
    f.cutscenes.PausedDuringCutscene(false);

    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Idle_Forward");
    EXPECT_EQ(f.BossAnim().CurrentSheet(), "Fire");
    f.FramesUntil([&] { return f.BossPlaying() == "Dressing"; }, 60);
    EXPECT_EQ(f.Text().Text(), "You should never have come here, boy.");
    EXPECT_EQ(f.BossAnim().CurrentSheet(), "Powerless");
    f.FramesUntil([&] { return f.BossPlaying() == "Speech"; }, 60);
    EXPECT_EQ(f.Text().Text(), " ");
    EXPECT_EQ(pauses, 0);
    EXPECT_FALSE(f.menu.mActive);

    f.FramesUntil([&] { return f.BossStatus() == kSuccess; }, 60);
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(pausedWith, 1);
    EXPECT_TRUE(f.cutscenes.PausedDuringCutscene());
    EXPECT_TRUE(f.menu.mActive);
    EXPECT_EQ(f.PostedNames(), (std::vector<std::string>{"STOP_ALL_BOSS", "TO_EXPLORE_BGM"}));
    EventList::PauseGameEvent().Unsubscribe("BossPityTest");

    f.BossTree().Shutdown();
    EXPECT_FALSE(f.cutscenes.PausedDuringCutscene());
}

// Without a TextManager or an Animator the scene says so once and still runs to its end.
TEST(BossScenes, AMissingTextManagerOrAnimatorDoesNotStopTheScene) {
    BossActionWorld f(SceneTree("BossAction_Introduction",
                                R"([{"Length": 0.1, "BlockName": "Line1"}, {"Length": 0.1, "BlockName": "Undress"}])"));
    f.RemoveFromBoss<TextManager>();
    f.RemoveFromBoss<Animator>();
    qwtest::LogCapture logCapture;
    f.FramesUntil([&] { return f.BossStatus() == kSuccess; }, 60);
    const std::string said = logCapture.Take();
    EXPECT_EQ(f.BossStatus(), kSuccess);
    EXPECT_EQ(Count(f.PostedNames(), "TO_BATTLE_BGM"), 1u);
    for (const char* what : {"has no TextManager", "has no Animator"}) {
        EXPECT_NE(said.find(what), std::string::npos) << said;
        EXPECT_EQ(said.find(what), said.rfind(what)) << said;
    }
}

// A copy carries the sequence where it stands: its next tick goes on from there.
TEST(BossScenes, ACloneGoesOnWhereTheSceneStood) {
    BossActionWorld f(SceneTree("BossAction_Introduction",
                                R"([{"Length": 1, "BlockName": "Line1"}, {"Length": 1, "BlockName": "Line2"}])"));
    f.Frames(70);
    Branch* copy = f.BossLeaf().Clone();
    ASSERT_NE(copy, nullptr);
    copy->mBlackboard = f.BossLeaf().mBlackboard;
    f.Text().UpdateText("");
    EXPECT_EQ(copy->Tick(), kRunning);
    // Line2 was entered by the original: the copy does not say it again.
    EXPECT_EQ(f.Text().Text(), "");
    for (int i = 0; i < 60 && copy->mStatus == kRunning; ++i)
        copy->Tick();
    EXPECT_EQ(copy->mStatus, kSuccess);
    copy->Shutdown();
    delete copy;
}

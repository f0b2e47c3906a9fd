#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BossActionWorld.h"
#include "game/tree_leaves/boss/BossAction_SetBossDowned.h"
#include "game/ItemDrops.h"

using namespace bosstree;

namespace {

// The shield phase over a probe that runs for `running` ticks, then succeeds.
std::string DownedTree(const std::string& timer, int running) {
    std::string results;
    for (int i = 0; i < running; ++i)
        results += "1, ";
    return R"({"branchType": "BossAction_SetBossDowned", "BossAction_SetBossDowned": {)" + timer +
           R"("branchType": "Probe", "Probe": {"id": "window", "results": [)" + results + "3]}}}";
}

const std::map<std::string, std::string> kFlasks = {
    {"HealthFlask", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Drop"}])"},
    {"ManaFlask", R"([{"type": "Transform"}, {"type": "Tag", "Tag": "Drop"}])"},
};

class Downed : public BossActionWorld {
public:
    explicit Downed(const std::string& tree) : BossActionWorld(tree, kFlasks) {
        ReadTreeAgain();
        ItemDrops::ResetForTests();
    }
    ~Downed() { ItemDrops::ResetForTests(); }

    bttest::Probe& Window() { return *dynamic_cast<bttest::Probe*>(BossRoot().GetChild()); }
    BossAction_SetBossDowned& Node() { return *RootAs<BossAction_SetBossDowned>(); }
    void Ground() { BossBody().GetVerticalDispalcement() = Physics::Grounded; }
};

} // namespace

// A broken shield drops the boss ("Drop"), lands it ("Land") and lays it down ("Downed"); only then is
// the child ticked. When the child succeeds the boss drops an item, floats again and refills its shield
// by 25 per second ("timer" 4, maximum 100) until it is full.
TEST(BossSetBossDowned, FallsLandsLiesDownedThenRefills) {
    Downed f(DownedTree(R"("timer": 4, )", 3));
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_FALSE(f.BossBody().HasGravity());
    // The first and the later draws of the item drop: a health flask.
    f.ScriptDraws({0, 0});

    f.Shield().PoolCurr() = 0.0f;
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Drop");
    EXPECT_TRUE(f.BossBody().HasGravity());
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.Window().ticks, 0);

    f.Ground();
    EXPECT_EQ(f.Tick(), kRunning);
    EXPECT_EQ(f.BossPlaying(), "Land");
    f.FramesUntil([&] { return f.BossPlaying() == "Downed"; }, 60);
    EXPECT_EQ(f.Window().ticks, 1);
    EXPECT_EQ(f.BossStatus(), kRunning);
    EXPECT_TRUE(f.Named("HealthFlask").empty());
    f.Frames(2);
    EXPECT_EQ(f.Window().ticks, 3);
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.Window().ticks, 4);
    EXPECT_FALSE(f.BossBody().HasGravity());
    EXPECT_TRUE(f.Node().mRecovering);
    ASSERT_EQ(f.Named("HealthFlask").size(), 1u);
    EXPECT_EQ(f.At(f.Named("HealthFlask")[0]), f.BossAt());

    float before = f.Shield().PoolCurr();
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_NEAR(f.Shield().PoolCurr() - before, 25.0f, 0.01f);
    EXPECT_EQ(f.Window().ticks, 4);
    f.FramesUntil([&] { return !f.Node().mRecovering; }, 240);
    EXPECT_FLOAT_EQ(f.Shield().PoolCurr(), 100.0f);
    EXPECT_FLOAT_EQ(f.Node().mRefillFloor, -1.0f);
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.Window().ticks, 4);
}

// A refill time of 0 or less refills the whole shield on the first recovering tick.
TEST(BossSetBossDowned, ATimerOfZeroOrLessRefillsAtOnce) {
    for (const char* timer : {"", R"("timer": 0, )", R"("timer": -2, )"}) {
        SCOPED_TRACE(timer);
        Downed f(DownedTree(timer, 0));
        f.Shield().PoolCurr() = 0.0f;
        f.Ground();
        f.FramesUntil([&] { return f.Node().mRecovering; }, 60);
        ASSERT_TRUE(f.Node().mRecovering);
        EXPECT_EQ(f.Tick(), kSuccess);
        EXPECT_FLOAT_EQ(f.Shield().PoolCurr(), 100.0f);
        EXPECT_FALSE(f.Node().mRecovering);
    }
}

// A boss whose health is gone while downed announces its defeat once and fails from then on; the
// child is never ticked.
TEST(BossSetBossDowned, NoHealthWhileDownedAnnouncesTheDefeatOnce) {
    Downed f(DownedTree(R"("timer": 4, )", 0));
    f.cutscenes.AddCutscene("BossDefeated");
    f.Shield().PoolCurr() = 0.0f;
    f.Health().PoolCurr() = 0.0f;
    f.Ground();
    f.FramesUntil([&] { return f.BossStatus() == kFailure; }, 60);
    EXPECT_EQ(f.BossPlaying(), "Downed");
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "BossDefeated");
    f.cutscenes.DeactivateCutscene();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.Tick(), kFailure);
    EXPECT_EQ(f.cutscenes.CurrentCutsceneName(), "None");
    EXPECT_EQ(f.Window().ticks, 0);
}

struct KeyCase {
    const char* name;
    bool debug;
    int key;
    float shield;
    float health;
};

constexpr KeyCase kKeys[] = {
    {"K breaks the shield", true, 75, 0.0f, 200.0f},
    {"P empties shield and health", true, 80, 0.0f, 0.0f},
    {"no debug, no effect", false, 80, 100.0f, 200.0f},
};

// The debug keys act on release, and only with the debug option on.
TEST(BossSetBossDowned, TheDebugKeys) {
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.name);
        Downed f(DownedTree(R"("timer": 4, )", 0));
        f.options.debugOn = c.debug;
        f.ReleaseKey(c.key);
        EXPECT_FLOAT_EQ(f.Shield().PoolCurr(), c.shield);
        EXPECT_FLOAT_EQ(f.Health().PoolCurr(), c.health);
        EXPECT_EQ(f.BossPlaying(), c.shield == 0.0f ? "Drop" : "Idle_Side");
    }
}

// A copy carries "timer", the flags and the refill floor, and a copy of the child.
TEST(BossSetBossDowned, ACopyCarriesItsState) {
    Downed f(DownedTree(R"("timer": 4, )", 0));
    f.Node().mRecovering = true;
    f.Node().mRefillFloor = 30.0f;
    Branch* copy = f.Node().Clone();
    auto* downed = dynamic_cast<BossAction_SetBossDowned*>(copy);
    ASSERT_NE(downed, nullptr);
    EXPECT_FLOAT_EQ(downed->mTimer, 4.0f);
    EXPECT_TRUE(downed->mRecovering);
    EXPECT_FLOAT_EQ(downed->mRefillFloor, 30.0f);
    EXPECT_TRUE(downed->mFirstTick);
    EXPECT_NE(dynamic_cast<bttest::Probe*>(downed->GetChild()), nullptr);
    copy->Shutdown();
    delete copy;
}

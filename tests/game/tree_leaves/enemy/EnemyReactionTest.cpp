#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTreeFixture.h"
#include "game/tree_leaves/enemy/Check_DelayedReaction.h"

using enemytree::EnemyTreeFixture;

namespace {

// Consecutive frames with the same node result and enemy cycle.
struct Stretch {
    BranchStatus status;
    std::string cycle;
    int frames;
};

std::vector<Stretch> Stretches(const std::vector<std::pair<BranchStatus, std::string>>& frames) {
    std::vector<Stretch> runs;
    for (const auto& [status, cycle] : frames) {
        if (runs.empty() || runs.back().status != status || runs.back().cycle != cycle)
            runs.push_back({status, cycle, 0});
        ++runs.back().frames;
    }
    return runs;
}

// A pending reaction with "Delay" 1 over a child that runs 0.5 s: the "Attack" cycle (0.4 s) plays out
// first (Success under a selector, Running under a sequence), then the enemy stops under a "!" while
// the child runs, then stands idle for about a second, then the node fails once, the reaction is
// done and the enemy faces the player.
TEST(EnemyDelayedReaction, TheAttackPlaysOutThenTheEnemyStopsWaitsAndTurns) {
    struct Case {
        const char* parent;
        BranchStatus duringAttack;
    };
    for (const Case& c :
         {Case{"SelectorBranch", BranchStatus::Success}, Case{"SequenceBranch", BranchStatus::Running}}) {
        SCOPED_TRACE(c.parent);
        const std::string reaction =
            enemytree::DecoratorTree("Check_DelayedReaction", R"("Delay": 1)", "Leaf_Timer", R"({"Delay": 0.5})");
        EnemyTreeFixture f("{\"branchType\": \"" + std::string(c.parent) + "\", \"" + c.parent + "\": [" + reaction +
                           "]}");
        f.setup.playerColumn = 12;
        f.Load();
        BehaviourEnemy& enemy = f.Enemy();
        Branch& node = *f.Root().GetChildren()->at(0);
        ASSERT_EQ(node.GetName(), "Check_DelayedReaction");
        enemy.mReactionPending = true;
        // Facing left, stepping forward as it swings.
        f.Get<Transform>(f.enemy()).Scale().x = 128.0f;
        f.Get<Physics>(f.enemy()).Velocity().x = -1.0f;
        f.Anim(f.enemy()).Play("Attack", true, "Powerless");

        std::vector<std::pair<BranchStatus, std::string>> frames;
        std::string markerWhileStopping;
        for (int i = 0; i < 150 && enemy.mReactionPending; ++i) {
            f.Frame();
            frames.emplace_back(node.mStatus, f.Playing(f.enemy()));
            if (f.Playing(f.enemy()) == "Stopping")
                markerWhileStopping = f.Marker();
        }
        const std::vector<Stretch> runs = Stretches(frames);
        ASSERT_EQ(runs.size(), 4u);
        EXPECT_EQ(runs[0].status, c.duringAttack);
        EXPECT_EQ(runs[0].cycle, "Attack");
        EXPECT_NEAR(runs[0].frames, 24, 2);
        EXPECT_EQ(runs[1].status, BranchStatus::Running);
        EXPECT_EQ(runs[1].cycle, "Stopping");
        EXPECT_NEAR(runs[1].frames, 30, 2);
        EXPECT_EQ(markerWhileStopping, "!");
        EXPECT_EQ(runs[2].status, BranchStatus::Running);
        EXPECT_EQ(runs[2].cycle, "Idle");
        EXPECT_NEAR(runs[2].frames, 60, 2);
        EXPECT_EQ(runs[3].status, BranchStatus::Failure);
        EXPECT_EQ(runs[3].frames, 1);
        EXPECT_FALSE(enemy.mReactionPending);
        EXPECT_FLOAT_EQ(f.Get<Physics>(f.enemy()).Velocity().x, 0.0f);
        EXPECT_TRUE(enemy.mPlayerIsRight);
        EXPECT_LT(f.Get<Transform>(f.enemy()).Scale().x, 0.0f);
        // Nothing pending: it fails without a pause.
        f.Frame();
        EXPECT_EQ(node.mStatus, BranchStatus::Failure);
        EXPECT_EQ(dynamic_cast<Check_DelayedReaction&>(node).mTimer, 1.0f);
    }
}

// With "CheckTransformInterval" 5 the enemy draws on its first tick and then every five seconds;
// a draw of an element sets the next element, ticks the child and leaves Powerless weighing
// "NoTransformChanceResetValue" and the elements 0. A draw of Powerless fails without the child.
TEST(EnemyShouldTransform, DrawsEveryFiveSecondsAndLeansBackToStaying) {
    EnemyTreeFixture f(enemytree::DecoratorTree(
        "Check_ShouldTransform", R"("CheckTransformInterval": 5, "NoTransformChanceResetValue": 40)", "Succeeder"));
    f.Load();
    BehaviourEnemy& enemy = f.Enemy();
    auto arm = [&] {
        enemy.ResetTransformChances(0);
        enemy.mTransformBin.SetItem(BehaviourUnit::Earth, 100);
    };
    arm();
    std::vector<int> checks;
    for (int frame = 0; frame < 16 * 60; ++frame) {
        f.Frame();
        const BranchStatus status = f.Root().mStatus;
        if (status == BranchStatus::Success) {
            checks.push_back(frame);
            EXPECT_EQ(enemy.mNextElement, BehaviourUnit::Earth);
            EXPECT_EQ(enemy.mTransformBin.GetItemWeight(BehaviourUnit::Powerless), 40.0f);
            for (auto element : {BehaviourUnit::Fire, BehaviourUnit::Earth, BehaviourUnit::Lightning})
                EXPECT_EQ(enemy.mTransformBin.GetItemWeight(element), 0.0f);
            enemy.mNextElement = BehaviourUnit::Powerless;
            arm();
        } else {
            ASSERT_EQ(status, BranchStatus::Failure) << frame;
        }
    }
    ASSERT_EQ(checks.size(), 4u);
    EXPECT_EQ(checks[0], 0);
    for (size_t i = 1; i < checks.size(); ++i)
        EXPECT_NEAR(checks[i] - checks[i - 1], 300, 1);

    // Staying Powerless: no child, no new element, the weights untouched.
    enemy.ResetTransformChances(100);
    for (int frame = 0; frame < 6 * 60; ++frame) {
        f.Frame();
        ASSERT_EQ(f.Root().mStatus, BranchStatus::Failure);
    }
    EXPECT_EQ(enemy.mNextElement, BehaviourUnit::Powerless);
    EXPECT_EQ(enemy.mTransformBin.GetItemWeight(BehaviourUnit::Powerless), 100.0f);
}

// The guard over a subtree by the cut-scene that plays, on the player's tree.
TEST(CutsceneGuard, PassesByTheCurrentCutsceneOrItsAbsence) {
    struct Case {
        const char* name;
        const char* keys;
        const char* current; // activated before the tick; empty: none
        bool played;         // a cut-scene finished before
        BranchStatus result;
    };
    const Case cases[] = {
        {"no names, none playing", "", "", false, BranchStatus::Running},
        {"no names, one playing", "", "BossPity", false, BranchStatus::Failure},
        {"named and playing", R"("CutsceneName": ["BossPity", "ViewHighGround"])", "ViewHighGround", false,
         BranchStatus::Running},
        {"another one playing", R"("CutsceneName": ["BossPity"])", "ViewHighGround", false, BranchStatus::Failure},
        {"named, none playing", R"("CutsceneName": ["BossPity"])", "", false, BranchStatus::Failure},
        {"waiting, none finished", R"("WaitForAFinishedCutscene": true)", "", false, BranchStatus::Failure},
        {"waiting, one finished", R"("WaitForAFinishedCutscene": true)", "", true, BranchStatus::Running},
        {"wait flag not literally true", R"("WaitForAFinishedCutscene": 1)", "", false, BranchStatus::Running},
        {"names not an array", R"("CutsceneName": "BossPity")", "", false, BranchStatus::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f;
        f.setup.playerTree = enemytree::DecoratorTree("Check_CutsceneActive", c.keys, "Leaf_Timer", R"({"Delay": 10})");
        const std::string printed = f.Load();
        if (c.played) {
            f.cutscenes.ActivateCutscene("BossPity");
            f.cutscenes.DeactivateCutscene();
        }
        if (*c.current != '\0')
            f.cutscenes.ActivateCutscene(c.current);
        f.Frame();
        EXPECT_EQ(f.Get<BehaviourTree>(f.player).GetRoot()->mStatus, c.result);
        const bool wrongType = std::string(c.name) == "names not an array";
        EXPECT_EQ(printed.find("\"CutsceneName\" is not an array") != std::string::npos, wrongType) << printed;
    }
}

} // namespace

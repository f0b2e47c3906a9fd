#include <gtest/gtest.h>

#include "EnemyTreeFixture.h"

using enemytree::EnemyTreeFixture;

namespace {

// The enemy's live tree is a clone of its archetype's and ticks in the layer's frames; the enemy
// sees the player along open ground and not through a wall between them.
TEST(EnemyTreeFixture, TheEnemysTreeTicksInTheLayersFramesAndTheWallBlocksItsSight) {
    struct Case {
        const char* name;
        std::vector<int> walls;
        bool sees;
    };
    const Case cases[] = {{"open ground", {}, true}, {"a wall between", {8}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyTreeFixture f(enemytree::LeafTree("Leaf_Timer", R"({"Delay": 1})"));
        f.setup.walls = c.walls;
        const std::string printed = f.Load();
        ASSERT_NE(f.enemy(), 0u) << printed;
        ASSERT_NE(f.player, 0u);
        ASSERT_NE(f.EnemyTree().GetRoot(), nullptr) << printed;
        EXPECT_EQ(f.Root().mStatus, BranchStatus::None);
        f.Frame();
        // A clone of a timer runs for its delay first.
        EXPECT_EQ(f.Root().mStatus, BranchStatus::Running);
        EXPECT_EQ(f.Enemy().PlayerInLOS(), c.sees);
        EXPECT_TRUE(f.Enemy().PlayerIsAlive());
        EXPECT_TRUE(f.Enemy().PlayerInDetectRange());
        EXPECT_EQ(f.Playing(f.enemy()), "Idle");
    }
}

} // namespace

#include <gtest/gtest.h>

#include "BossTreeFixture.h"

using namespace bosstree;

// The boss's tree ticks in the store's own update with the boss as its unit; the boss's update keeps
// the Animator on its element's sheet; the player stands below on the boss's left.
TEST(BossTreeFixture, TheBossTreeTicksInTheStoreUpdate) {
    BossTreeFixture f(LeafTree("Leaf_Timer", R"({"Delay": 0.1})"));
    EXPECT_EQ(f.BossTree().GetBTBlackboard().mUnit, &f.Boss());
    EXPECT_EQ(f.BossStatus(), kNone);
    EXPECT_EQ(f.Tick(), kSuccess);
    EXPECT_EQ(f.Tick(), kRunning);
    // 0.1 s of Running, then Success again.
    EXPECT_EQ(f.FramesUntil([&] { return f.BossStatus() == kSuccess; }, 20), 6);

    EXPECT_EQ(f.BossAnim().SpriteSheet(), "Powerless");
    f.Boss().SetElement(BehaviourUnit::Fire);
    f.Frame();
    EXPECT_EQ(f.BossAnim().SpriteSheet(), "Fire");

    f.Boss().LocatePlayer();
    f.Boss().UpdateFacingSuffix();
    EXPECT_EQ(f.Boss().FacingSuffix(), "_Side");
    EXPECT_EQ(f.ecs.EManager().GetIDByName("Player"), f.player);
    EXPECT_EQ(f.ecs.EManager().GetIDByName("Boss"), f.boss);
}

// The cast's cycles: the charged pose waits for the wind-up to run out (0.2 s), and the release may
// follow it.
TEST(BossTreeFixture, TheChargedPoseFollowsTheWindup) {
    BossTreeFixture f(kIdlePlayerTree);
    Animator& animator = f.BossAnim();
    ASSERT_TRUE(animator.Play("Attack_Windup", true, "Powerless"));
    EXPECT_FALSE(animator.Play("Attack_Charged", false, "Powerless"));
    const int frames = f.FramesUntil([&] { return animator.Play("Attack_Charged", false, "Powerless"); }, 60);
    // Two frames of 0.1 s; a frame of the run may take one 1/60 s step more than its length.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
    EXPECT_EQ(f.BossPlaying(), "Attack_Charged");
    EXPECT_TRUE(animator.Play("Attack_Release", true, "Powerless"));
}

// Scripted draws come first, then the seeded generator; posted events are read back by name.
TEST(BossTreeFixture, DrawsAreScriptedOrSeeded) {
    BossTreeFixture f(kIdlePlayerTree);
    f.ScriptDraws({5, 32767});
    EXPECT_EQ(Random::Draw(), 5);
    EXPECT_EQ(Random::Draw(), 32767);
    EXPECT_EQ(f.ScriptedLeft(), 0u);
    f.Seed(7);
    const int first = Random::Draw();
    f.Seed(7);
    EXPECT_EQ(Random::Draw(), first);

    QWSound::PostEvent("PLAY_TEST_EVENT", 1);
    EXPECT_EQ(f.PostedNames(), std::vector<std::string>{"PLAY_TEST_EVENT"});
}

// An archetype the test adds finds the spells' cycles when the boss's nodes build it.
TEST(BossTreeFixture, AddedArchetypesHaveTheSpellCycles) {
    BossTreeFixture f(kIdlePlayerTree, BossTreeFixture::kTuning,
                      {{"TestSpell", R"([{"type": "Transform"}, {"type": "Sprite"}, {"type": "Animation"},
                                         {"type": "Animator", "filename": ["Spell"]}])"}});
    const Entity spell = QWEntityFactory::Build(&f.ecs, "TestSpell");
    ASSERT_NE(spell.ID(), 0u);
    Animator& animator = f.ecs.GetComponent<Animator>(spell.ID());
    EXPECT_NE(animator.FindAnimationCycle("Windup", "Spell"), nullptr);
    EXPECT_TRUE(animator.Play("Idle", true, "Spell"));
}

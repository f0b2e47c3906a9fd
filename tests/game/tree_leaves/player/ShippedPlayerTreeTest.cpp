/*
 * Checks the shipped player data itself, not small trees written for a test. One test loads the
 * five element sheets into a bare ECS entity and asks its Animator for each cycle in kTreeCycles,
 * then tries which cycles may lead to Land. The other feeds Player.json to PlayerTreeFixture and
 * plays one continuous run, jump, air dash and landing, so each step depends on the state the step
 * before it left. The cycle list is kept by hand: a cycle newly used by the tree is checked only
 * once it is added there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PlayerTreeFixture.h"

using namespace playertree;

namespace {

// Reads the whole file in one go; a path that cannot be opened gives an empty string, not an
// error.
std::string ShippedText(const std::string& relative) {
    std::ifstream in(qwtest::SourceDir() + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The cycles the shipped player tree plays.
const char* const kTreeCycles[] = {"Idle",
                                   "Run",
                                   "Stop",
                                   "Jump",
                                   "Jump_Rising",
                                   "Fall",
                                   "Jump_Rising_Peak",
                                   "Jump_Falling_Peak",
                                   "Land",
                                   "Dodge",
                                   "Dash",
                                   "Climb",
                                   "Attack_1",
                                   "Attack_2",
                                   "Jump_Rising_Attack_1",
                                   "Jump_Rising_Attack_2",
                                   "Jump_Falling_Attack_1",
                                   "Jump_Falling_Attack_2",
                                   "Attack",
                                   "Jump_Rising_Attack",
                                   "Jump_Falling_Attack",
                                   "Attack_Windup",
                                   "Attack_Hold",
                                   "Attack_Charged",
                                   "Attack_Release",
                                   "Attack_End",
                                   "Air_Attack_Hold",
                                   "Air_Attack_Impact",
                                   "Air_Attack_Impact_Hold",
                                   "Air_Attack_Release",
                                   "PickUp",
                                   "TurnOffRF"};

} // namespace

// Every element's sheet has every cycle the tree names; the land cycle starts from the falling ones
// only, so standing still never replays the landing.
TEST(ShippedPlayerTree, EverySheetHasTheTreesCyclesAndLandsOnlyFromAFall) {
    qwtest::ScopedCwd cwd(qwtest::SourceDir());
    ECS ecs;
    const unsigned id = ecs.EManager().Create();
    ecs.AddComponent<Sprite>(id);
    ecs.AddComponent<Animation>(id);
    Animator& animator = ecs.AddComponent<Animator>(id);
    rapidjson::Document files;
    // The files carry the prefix "Player_", but the sheets are asked for without it: "Player_Fire"
    // is found as "Fire".
    files.Parse(R"({"filename": ["Player_Powerless", "Player_Fire", "Player_Earth", "Player_Lightning",
                                 "Player_Flare"]})");
    animator.Read(files);
    for (const char* sheet : {"Powerless", "Fire", "Earth", "Lightning", "Flare"}) {
        for (const char* cycle : kTreeCycles)
            EXPECT_NE(animator.FindAnimationCycle(cycle, sheet), nullptr) << sheet << " " << cycle;
        // The pass for the previous sheet ended in "Run", so each sheet is first put into "Idle";
        // otherwise the refusal of "Land" below would not be tested from standing.
        ASSERT_TRUE(animator.Play("Idle", true, sheet)) << sheet;
        EXPECT_FALSE(animator.Play("Land", false, sheet)) << sheet;
        for (const char* fall : {"Fall", "Jump_Falling_Peak"}) {
            // On the second round "Land" is still current, so "Jump_Falling_Peak" must also be
            // playable from there.
            ASSERT_TRUE(animator.Play(fall, false, sheet)) << sheet;
            EXPECT_TRUE(animator.Play("Land", false, sheet)) << sheet << " from " << fall;
        }
        EXPECT_TRUE(animator.Play("Run", false, sheet)) << sheet;
        EXPECT_TRUE(animator.Play("Run", false, sheet)) << sheet << ": the run's rate is taken up while it runs";
    }
    ecs.Shutdown();
}

// The shipped tree on the test player: run right, jump, dash in the air, land with its sound.
TEST(ShippedPlayerTree, RunsJumpsDashesAndLands) {
    PlayerTreeFixture f(ShippedText("Data/BehaviouTrees/Player.json"));
    f.Hold(Act::MoveRight);
    f.Frames(30);
    EXPECT_FLOAT_EQ(f.Velocity().x, 350.0f);
    EXPECT_EQ(f.Player().mFacing, 1);
    EXPECT_LT(f.ScaleX(), 0.0f);
    EXPECT_EQ(f.Playing(), "Run");

    f.Press(Act::Jump);
    f.Frame();
    EXPECT_FLOAT_EQ(f.Velocity().y, 1200.0f);
    EXPECT_EQ(f.Playing(), "Jump");
    EXPECT_EQ(f.Posted("PLAY_PLAYER_JUMP"), 1u);

    // The move right is still held, so the same input that gave 350 on the ground must give 500 in
    // the air.
    f.SetVertical(Physics::Rising);
    f.Frames(2);
    EXPECT_FLOAT_EQ(f.Velocity().x, 500.0f);
    EXPECT_EQ(f.Playing(), "Jump_Rising");

    f.Press(Act::Dash);
    f.Frame();
    EXPECT_FLOAT_EQ(f.Velocity().x, 1400.0f);
    EXPECT_EQ(f.Playing(), "Dash");
    // Twenty frames of 1/60 s are a third of a second, by which time the tree must report Success
    // again.
    f.Frames(20);
    EXPECT_EQ(f.Status(), BranchStatus::Success);

    f.SetVertical(Physics::Falling);
    f.Velocity().y = -400.0f;
    f.Frame();
    EXPECT_EQ(f.Playing(), "Fall");
    // Grounded only after a frame in "Fall", because "Land" can start only from a falling cycle.
    f.SetGrounded(true);
    f.Frame();
    EXPECT_EQ(f.Posted("PLAY_PLAYER_LAND"), 1u);
    EXPECT_EQ(f.Status(), BranchStatus::Success);
}

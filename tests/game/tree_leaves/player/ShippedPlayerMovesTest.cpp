#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ShippedKeys.h"

using namespace shippedkeys;

namespace {

// The shipped player's run speed and the dodge's speed and length, from its tree.
constexpr float kRunSpeed = 350.0f;
constexpr float kDodgeDistance = 700.0f * 0.35f;

// The first level as it ships, the player standing on the floor at its start (facing left).
class LevelOneMoves : public ::testing::Test, protected ShippedKeys {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load("Level One"));
        Frames(90);
        ASSERT_TRUE(Grounded());
    }
    // Puts the player above the floor at `x` and lets it land and stand.
    void StandAt(float x) {
        Place(x, -150.0f);
        Frames(40);
        ASSERT_TRUE(Grounded()) << x;
    }
};

} // namespace

// On the floor the right button rolls the player the way it faces for the dodge's whole length, on
// the floor all the way, and then gives the collider its own shape back.
TEST_F(LevelOneMoves, TheGroundDodgeTravelsItsDistance) {
    const float startX = X();
    const vector2D shape = Feet().Scale();
    const vector2D offset = Feet().Offset();
    Click(kDash);
    ASSERT_EQ(Anim().CurrentAnim(), "Dodge");
    bool grounded = true;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        grounded = grounded && Grounded();
    }
    EXPECT_TRUE(grounded);
    EXPECT_NEAR(startX - X(), kDodgeDistance, 15.0f);
    EXPECT_EQ(Feet().Scale(), shape);
    EXPECT_EQ(Feet().Offset(), offset);
}

// Tapping the button again and again keeps the player invulnerable only while it rolls: there is no
// frame of standing still with the dodge's invulnerability beyond the one between two rolls.
TEST_F(LevelOneMoves, TappingTheDodgeKeepsNoStandingPlayerInvulnerable) {
    // Room for a few rolls to the left before the wall.
    StandAt(-500.0f);
    int standingInvulnerable = 0;
    int dodges = 0;
    float before = X();
    for (int i = 0; i < 80; ++i) {
        if (i % 8 == 0) {
            Click(kDash);
        } else {
            Frames(1);
        }
        dodges += Anim().IsCurrentAnim("Dodge") && Player().mInvulnerableTime > 0.34f ? 1 : 0;
        if (Player().mInvulnerableTime > 0.0f && std::fabs(X() - before) < 0.5f)
            ++standingInvulnerable;
        before = X();
    }
    EXPECT_GE(dodges, 2);
    EXPECT_LE(standingInvulnerable, dodges);
}

// Running is the same both ways: a velocity above the run speed (the air speed a running jump lands
// with) comes down to the run speed on the first step, and a turn builds up from standing either way.
TEST_F(LevelOneMoves, TheRunsTopSpeedAndTurnAreTheSameBothWays) {
    struct Way {
        const char* name;
        int key;
        int back;
        float from;
        float sign;
    };
    const Way ways[] = {{"right", kRight, kLeft, -1500.0f, 1.0f}, {"left", kLeft, kRight, -800.0f, -1.0f}};
    int turns[2] = {0, 0};
    for (int w = 0; w < 2; ++w) {
        const Way& way = ways[w];
        SCOPED_TRACE(way.name);
        StandAt(way.from);
        keys.keys.insert(way.key);
        Frames(30);
        EXPECT_NEAR(Body().Velocity().x, way.sign * kRunSpeed, 0.01f);
        // Landed from a running jump, the body still has the air speed.
        Body().Velocity().x = way.sign * 500.0f;
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            EXPECT_LE(std::fabs(Body().Velocity().x), kRunSpeed + 0.01f) << "frame " << i << " on the ground";
        }
        keys.keys.erase(way.key);
        keys.keys.insert(way.back);
        turns[w] = FramesUntil([&] { return -way.sign * Body().Velocity().x >= kRunSpeed - 0.01f; }, 120);
        keys.keys.erase(way.back);
        Frames(30);
    }
    EXPECT_EQ(turns[0], turns[1]);
    EXPECT_GT(turns[0], 10) << "a turn builds the speed up from standing";
}

// Held toward the level's left wall, the player runs to it, jumps and clings to it: "Climb" plays
// with the body against the wall's face (x = -1792).
TEST_F(LevelOneMoves, HoldingTowardTheWallClimbsIt) {
    StandAt(-1600.0f);
    keys.keys.insert(kLeft);
    Frames(60);
    Tap(kJump);
    const int climbed = FramesUntil([&] { return Anim().IsCurrentAnim("Climb"); }, 90);
    EXPECT_GT(climbed, 0);
    EXPECT_NEAR(Feet().Translation().x - Feet().Scale().x / 2.0f, -1792.0f, 2.0f);
    keys.keys.erase(kLeft);
}

// Running over the floor left of the pit, both ways, keeps the run speed over every seam between two
// floor cells once it is reached.
TEST_F(LevelOneMoves, RunningOverTheFloorKeepsItsSpeedAtEverySeam) {
    struct Run {
        const char* name;
        int key;
        float from;
        float to;
    };
    for (const Run& run : {Run{"right", kRight, -1700.0f, -500.0f}, Run{"left", kLeft, -500.0f, -1700.0f}}) {
        SCOPED_TRACE(run.name);
        StandAt(run.from);
        const float sign = run.to > run.from ? 1.0f : -1.0f;
        keys.keys.insert(run.key);
        Frames(25);
        int seams = 0;
        int slowed = 0;
        while (sign * (run.to - X()) > 0.0f && seams < 400) {
            const int cellBefore = static_cast<int>(std::floor(X() / 64.0f));
            Frames(1);
            seams += static_cast<int>(std::floor(X() / 64.0f)) != cellBefore ? 1 : 0;
            if (std::fabs(Body().Velocity().x) < kRunSpeed - 0.01f && slowed++ == 0)
                ADD_FAILURE() << "slowed to " << Body().Velocity().x << " at x = " << X();
        }
        keys.keys.erase(run.key);
        EXPECT_GE(seams, 15);
        EXPECT_EQ(slowed, 0);
        Frames(30);
    }
}

namespace {

constexpr int kFireKey = 81; // Q

} // namespace

// The double jump lives in the Fire part of the player's tree: with Fire taken up, a second press in
// the air throws the player up again; Powerless, the second press does nothing.
TEST_F(LevelOneMoves, TheSecondJumpInTheAirBelongsToFire) {
    // The highest the player's feet get after a press of jump and, 20 frames later, another.
    const auto apex = [this](bool twice) {
        const float ground = Y();
        float highest = ground;
        Tap(kJump);
        for (int i = 0; i < 180; ++i) {
            if (twice && i == 20)
                Tap(kJump);
            else
                Frames(1);
            highest = std::max(highest, Y());
            if (i > 20 && Grounded())
                break;
        }
        Frames(20);
        return highest - ground;
    };
    StandAt(-600.0f);
    const float once = apex(false);
    EXPECT_GT(once, 100.0f);
    EXPECT_NEAR(apex(true), once, 1.0f) << "Powerless";

    Player().SetElementUnlocked(BehaviourUnit::Fire, true);
    Tap(kFireKey);
    Frames(20);
    ASSERT_EQ(Player().mElement, BehaviourUnit::Fire);
    EXPECT_NEAR(apex(false), once, 1.0f) << "Fire, one press";
    EXPECT_GT(apex(true), once + 100.0f) << "Fire, two presses";
}

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "AttackWorld.h"
#include "core/Time.h"
#include "support/LogCapture.h"

using namespace playertree;

namespace {

const std::string kFlare = LeafTree("Action_Player_FlareAttack", R"({"AttackRange": 50, "AttackSpeed": 300,
    "AttackDelay": 0.2, "ChargeDelay": 0.5, "AttackCDDelay": 1.0, "AttackMax": 3})");

// Frames until `done` (at most `limit`); the frames taken.
int FramesUntil(AttackWorld& f, const std::function<bool()>& done, int limit = 600) {
    int frames = 0;
    while (!done() && frames < limit) {
        f.Frame();
        ++frames;
    }
    return frames;
}

// Presses the attack and runs the wind-up and the hold: the first waves go out on the tick the
// charged cycle starts.
void RunToCharged(AttackWorld& f) {
    f.Press(Act::Attack);
    f.Frame();
    f.Release(Act::Attack);
    FramesUntil(f, [&] { return f.Playing() == "Attack_Charged"; });
}

// A level of 20 x 10 cells of 64 units centred on the origin: rows 8 and 9 are the floor, apart from
// the cells of `gaps`; `walls` are cells standing on it. With `air`, the rows above the floor are
// cells of open air (no obstacle, collision type 0), as the shipped level marks them.
void LayLevel(AttackWorld& f, std::vector<NavNode> walls = {}, std::vector<int> gapColumns = {}, bool air = false) {
    NavigationGrid& grid = f.navigation.GridLocation();
    grid.SetMapSize(20.0f, 10.0f);
    grid.SetCellSize(64.0f, 64.0f);
    for (int column = 0; air && column < 20; ++column)
        for (int row = 0; row < 8; ++row) {
            grid.AddNode(NavNode(column, row));
            grid.Find(column, row)->tileType = 0;
        }
    for (int column = 0; column < 20; ++column)
        for (int row : {8, 9})
            if (std::find(gapColumns.begin(), gapColumns.end(), column) == gapColumns.end())
                grid.AddNode(NavNode(column, row));
    for (const NavNode& wall : walls)
        grid.AddNode(wall);
    // The player's feet: column 9, row 6, facing right; the floor under them is at row 8.
    f.Feet().Translation() = vector2D(0.0f, -120.0f);
    f.FaceRight(true);
}

} // namespace

// The attack press pays half the mana pool (a cost stops at 0, as a hit does), winds up for half a
// second on the Flare sheet with the clock slowed, floats the player, counts the use, and brings the
// screen effect along for 1.5 s.
TEST(PlayerFlareAttack, TheStartPaysHalfTheManaSlowsTheClockAndFloats) {
    for (const float mana : {80.0f, 30.0f}) {
        SCOPED_TRACE(mana);
        AttackWorld f(kFlare);
        f.Get<ManaPool>().PoolCurr() = mana;
        f.Body().HasGravity() = true;
        f.Frame();
        EXPECT_EQ(f.Status(), kSuccess) << "no press, no attack";
        f.Press(Act::Attack);
        f.Frame();
        EXPECT_FLOAT_EQ(static_cast<const ManaPool&>(f.Get<ManaPool>()).PoolCurr(), std::max(mana - 50.0f, 0.0f))
            << "the mana is not tested, or the cost went below 0";
        EXPECT_EQ(f.Playing(), "Attack_Windup");
        EXPECT_EQ(f.Anim().CurrentSheet(), "Flare");
        EXPECT_FLOAT_EQ(f.Anim().FindAnimationCycle("Attack_Windup", "Flare")->duration, 0.25f);
        EXPECT_FALSE(f.Body().HasGravity());
        EXPECT_TRUE(Time::Slowed());
        EXPECT_TRUE(Time::HoldSlowdown());
        EXPECT_EQ(f.Posted("PLAY_FLARE_WINDUP"), 1u);
        EXPECT_EQ(f.checkpoints.NumTimesRuneflareUsed(), 1);
        const auto screens = f.Named("VFX_TransformScreen");
        ASSERT_EQ(screens.size(), 1u);
        EXPECT_EQ(f.On<BehaviourRideAlong>(screens[0])->Driver(), f.player);
        EXPECT_FLOAT_EQ(f.On<BehaviourRideAlong>(screens[0])->TimeLeft(), 1.5f);
        EXPECT_EQ(f.Status(), kRunning);
    }
}

// After the wind-up a shake and the hold, which lasts ChargeDelay in real time although the clock
// runs at 0.3; then the charged cycle and the clock's hold let go.
TEST(PlayerFlareAttack, TheHoldCountsRealTime) {
    AttackWorld f(kFlare);
    f.Press(Act::Attack);
    f.Frame();
    FramesUntil(f, [&] { return f.Playing() == "Attack_Hold"; });
    EXPECT_EQ(f.Named("ScreenShaker2").size(), 1u);
    EXPECT_LT(Time::TimeScale(), 0.31f);
    const int hold = FramesUntil(f, [&] { return f.Playing() == "Attack_Charged"; });
    EXPECT_NEAR(hold, 30, 2) << "0.5 s of real time";
    EXPECT_FALSE(Time::HoldSlowdown());
}

// With AttackMax 3 each barrage fires three waves AttackDelay apart; the attack ends when the fourth
// lightning wave is due, without calling the other barrages again: gravity comes back, and the rest
// of AttackCDDelay follows.
TEST(PlayerFlareAttack, ThreeWavesOfEachBarrageThenTheRest) {
    AttackWorld f(kFlare);
    f.Body().HasGravity() = true;
    f.PlayerAt() = vector2D(10.0f, 20.0f);
    RunToCharged(f);
    EXPECT_EQ(f.Named("FlareLightning").size(), 1u);
    EXPECT_EQ(f.Named("FlareFireball").size(), 1u);
    EXPECT_EQ(f.Named("ScreenShaker3").size(), 1u);
    const unsigned fireball = f.Named("FlareFireball")[0];
    EXPECT_EQ(f.At(fireball), vector2D(-22.0f, 28.0f)) << "facing left: 32 to the left, 8 up";
    EXPECT_EQ(f.On<BehaviourFireball>(fireball)->Direction(), -1);
    const unsigned bolt = f.Named("FlareLightning")[0];
    EXPECT_EQ(f.At(bolt), vector2D(-22.0f, 22.0f));
    EXPECT_NEAR(std::hypot(f.On<Physics>(bolt)->Velocity().x, f.On<Physics>(bolt)->Velocity().y), 300.0f, 0.01f);
    EXPECT_FLOAT_EQ(f.On<BehaviourWispVolley>(bolt)->GetLifetime(), 0.3f) << "no target: a short life";

    const int frames = FramesUntil(f, [&] { return f.Body().HasGravity(); });
    EXPECT_EQ(f.Named("FlareLightning").size(), 3u);
    EXPECT_EQ(f.Named("FlareFireball").size(), 3u);
    EXPECT_EQ(f.Named("ScreenShaker3").size(), 3u);
    EXPECT_GE(frames, 30) << "three waves 0.2 s apart, the fourth due ends it";
    EXPECT_EQ(f.Status(), kRunning);
    f.Frame();
    EXPECT_EQ(f.Status(), kSuccess);
    f.Press(Act::Attack);
    f.Frame();
    EXPECT_EQ(f.Named("VFX_TransformScreen").size(), 1u) << "resting: no new attack";
}

// The lightning volleys aim at the nearest enemy in view, unless the second nearest is within
// AttackRange of it and has more health left.
TEST(PlayerFlareAttack, TheLightningTargetIsTheNearestOrTheHealthierOfTwoClose) {
    struct Case {
        const char* name;
        float secondX;
        float nearHealth;
        float farHealth;
        bool nearest;
    } const cases[] = {
        {"far apart: the nearest", 260.0f, 10.0f, 100.0f, true},
        {"close, the nearest healthier", 180.0f, 90.0f, 40.0f, true},
        {"close, the second healthier", 180.0f, 40.0f, 90.0f, false},
        {"close and equal: the second", 180.0f, 50.0f, 50.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld f(kFlare);
        const unsigned farther = f.Enemy(c.secondX, 0.0f, c.farHealth);
        const unsigned nearest = f.Enemy(150.0f, 10.0f, c.nearHealth);
        f.Enemy(-100.0f, 100.0f); // out of the player's row
        f.Enemy(-500.0f, 0.0f);   // off screen
        RunToCharged(f);
        const auto bolts = f.Named("FlareLightning");
        ASSERT_EQ(bolts.size(), 1u);
        EXPECT_EQ(f.On<BehaviourWispVolley>(bolts[0])->Target(), c.nearest ? nearest : farther);
    }
}

// The earth spikes walk along the floor under the player, one cell a wave, the way it faced; a wall
// or a gap next to the player gives one spike that is destroyed at once and no further ones.
TEST(PlayerFlareAttack, TheSpikeRowEndsAtAWallOrAGap) {
    struct Case {
        const char* name;
        std::vector<NavNode> walls;
        std::vector<int> gaps;
        bool air;
        std::vector<vector2D> spikes;
    } const cases[] = {
        {"an open floor", {}, {}, false, {{32.0f, -176.0f}, {96.0f, -176.0f}, {160.0f, -176.0f}}},
        {"a wall next to the player", {NavNode(10, 7)}, {}, false, {}},
        {"a gap next to the player", {}, {10}, false, {}},
        {"a wall two cells on", {NavNode(11, 7)}, {}, false, {{32.0f, -176.0f}}},
        {"cells of open air above the floor", {}, {}, true, {{32.0f, -176.0f}, {96.0f, -176.0f}, {160.0f, -176.0f}}},
        {"a wall among cells of open air", {NavNode(11, 7)}, {}, true, {{32.0f, -176.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AttackWorld f(kFlare);
        LayLevel(f, c.walls, c.gaps, c.air);
        RunToCharged(f);
        FramesUntil(f, [&] { return f.Body().HasGravity(); });
        const auto spikes = f.Named("FlareEarthSpikes");
        ASSERT_EQ(spikes.size(), c.spikes.size());
        for (size_t i = 0; i < spikes.size(); ++i)
            EXPECT_EQ(f.At(spikes[i]), c.spikes[i]) << i;
        EXPECT_EQ(f.Named("ScreenShaker3").size(), 3u) << "every wave shakes";
    }
}

// A hit (its cycle takes over) cuts the attack short: the player falls again, and the next attack
// fires its barrages from the first wave.
TEST(PlayerFlareAttack, CutShortThePlayerFallsAgain) {
    AttackWorld f(kFlare);
    f.Body().HasGravity() = true;
    RunToCharged(f);
    FramesUntil(f, [&] { return f.Named("FlareFireball").size() == 2u; });
    ASSERT_EQ(f.Named("FlareFireball").size(), 2u);
    ASSERT_FALSE(f.Body().HasGravity());
    ASSERT_TRUE(f.Anim().Play("Hurt", true, "Powerless"));
    f.Frame();
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_TRUE(f.Body().HasGravity());
    f.Frames(20);
    RunToCharged(f);
    FramesUntil(f, [&] { return f.Body().HasGravity(); });
    EXPECT_EQ(f.Named("FlareFireball").size(), 5u) << "two, then a whole barrage of three";
}

// Without a mana pool the attack cannot be paid for: one line and nothing starts.
TEST(PlayerFlareAttack, WithoutManaNothingStarts) {
    AttackWorld f(kFlare);
    f.ecs.RemoveComponentFrommanager(f.player, "ManaPool");
    qwtest::LogCapture logCapture;
    f.Press(Act::Attack);
    f.Frame();
    f.Press(Act::Attack);
    f.Frames(2);
    const std::string out = logCapture.Take();
    EXPECT_EQ(f.Status(), kSuccess);
    EXPECT_EQ(f.Playing(), "Idle");
    EXPECT_FALSE(Time::Slowed());
    EXPECT_NE(out.find("has no ManaPool"), std::string::npos) << out;
    EXPECT_EQ(out.find("has no ManaPool"), out.rfind("has no ManaPool")) << out;
}

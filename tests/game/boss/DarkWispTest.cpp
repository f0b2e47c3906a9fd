#include <gtest/gtest.h>

#include <string>

#include "BossWorld.h"

using namespace bosstest;

namespace {

// The boss at (100, 0) facing left and its dark wisp, far away until Init places it.
class DarkWispFixture : public ::testing::Test {
protected:
    void SetUp() override {
        boss = world.MakeBoss(100.0f, 0.0f);
        wisp = world.ecs.EManager().Create();
        world.Add<Transform>(wisp).Translation() = vector2D(5000.0f, 5000.0f);
        world.Add<Sprite>(wisp);
        world.Add<Animation>(wisp);
        world.Add<Animator>(wisp, R"({"filename": ["Spell"]})");
        world.Add<BehaviourDarkWisp>(wisp, R"({"Curr": -1, "Next": 0})");
        world.ecs.EManager().UpdateName(wisp, "DarkWisp");
    }
    vector2D& At() { return world.At(wisp); }

    BossWorld world;
    unsigned boss = 0;
    unsigned wisp = 0;
};

} // namespace

// Init puts the wisp behind the boss at once; when the boss turns, the wisp glides to its other side
// over several frames instead of jumping.
TEST_F(DarkWispFixture, FloatsBehindTheBossAndGlidesWhenItTurns) {
    world.ecs.Init();
    EXPECT_EQ(At(), vector2D(132.0f, 15.0f));
    EXPECT_EQ(world.Get<BehaviourDarkWisp>(wisp).StateNext(), 0);

    world.Boss(boss).SetFacing(1);
    world.Frame(kDt);
    EXPECT_LT(At().x, 132.0f);
    EXPECT_GT(At().x, 100.0f);
    EXPECT_TRUE(world.Get<Animator>(wisp).IsCurrentAnim("Idle"));
    for (int i = 0; i < 120; ++i)
        world.Frame(kDt);
    EXPECT_NEAR(At().x, 68.0f, 0.5f);
    // Bobbing 5 above and below 15 over the boss.
    EXPECT_GE(At().y, 9.5f);
    EXPECT_LE(At().y, 20.5f);
    EXPECT_EQ(world.Get<BehaviourDarkWisp>(wisp).StateCurr(), 0);
}

// While time is slowed the bob keeps its pace and the following slows with game time; frozen time
// moves nothing. Without a "Boss" the wisp only bobs in place.
TEST_F(DarkWispFixture, BobsAtItsOwnPaceInSlowMotionAndRestsWhenTimeStands) {
    world.ecs.Init();
    world.Boss(boss).SetFacing(1);
    BehaviourDarkWisp& behaviour = world.Get<BehaviourDarkWisp>(wisp);

    Time::SlowDown(0.25f, 100.0f, true);
    world.Frame(kDt);
    ASSERT_TRUE(Time::Slowed());
    const float phase = behaviour.Phase();
    const float x = At().x;
    world.Frame(kDt);
    EXPECT_NEAR(behaviour.Phase() - phase, 3.5f * Time::UnscaledDt(), 1e-4f);
    EXPECT_NEAR(x - At().x, (x - 68.0f) * 10.0f * Time::DeltaTime(), 1e-3f);
    EXPECT_LT(Time::DeltaTime(), Time::UnscaledDt());
    Time::ResetDeltaTime();

    Time::Freeze();
    const vector2D frozen = At();
    const float frozenPhase = behaviour.Phase();
    world.Frame(kDt);
    EXPECT_EQ(At(), frozen);
    EXPECT_EQ(behaviour.Phase(), frozenPhase);
    Time::Unfreeze();

    world.ecs.EManager().UpdateName(boss, "Gone");
    world.ecs.SetToDestroyEntity(boss, true);
    world.Frame(kDt);
    world.Frame(kDt);
    const vector2D still = At();
    world.Frame(kDt);
    EXPECT_EQ(At(), still);
}

// The wisp stores nothing but its type; equal wisps compare equal.
TEST_F(DarkWispFixture, WritesItsTypeOnly) {
    rapidjson::StringBuffer buffer;
    Behaviour::PrettyWriter writer(buffer);
    world.Get<BehaviourDarkWisp>(wisp).Write(writer);
    EXPECT_EQ(std::string(buffer.GetString()), "{\n    \"type\": \"BehaviourDarkWisp\"\n}");
    BehaviourDarkWisp other(999);
    EXPECT_TRUE(other == world.Get<BehaviourDarkWisp>(wisp));
}

#include <gtest/gtest.h>

#include <cmath>

#include "AbilityWorld.h"
#include "core/QWControllerInput.h"
#include "ui/TextManager.h"
#include "support/LogCapture.h"

using namespace abilitytest;

namespace {

constexpr float kDt = 1.0f / 60.0f;

unsigned Wisp(AbilityWorld& world, float x, float y) {
    const unsigned id = world.MakeShot(x, y, "Wisp");
    world.ecs.EManager().UpdateName(id, "Wisp");
    world.Add<BehaviourWisp>(id, R"({"Curr": -1, "Next": 0, "ManaGain": 4})");
    return id;
}

} // namespace

// At Init the wisp takes its size and its place behind the player, 20 units to the side away from
// the player's facing and 15 above; then it follows 25 units behind, bobbing. An unknown facing
// leaves it where it is.
TEST(Wisp, StartsAndStaysBehindThePlayer) {
    struct Case {
        int facing;
        float startX;
        float followX;
    };
    for (const Case& c : {Case{0, 20.0f, 25.0f}, Case{1, -20.0f, -25.0f}, Case{7, 300.0f, 300.0f}}) {
        SCOPED_TRACE(c.facing);
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned wisp = Wisp(world, 300.0f, 300.0f);
        world.ecs.Init();
        // The player's Init sets its facing from its art; the wisp is placed again with the test's.
        world.Player().Facing() = c.facing;
        world.At(wisp) = vector2D(300.0f, 300.0f);
        world.Get<BehaviourWisp>(wisp).Init();
        EXPECT_EQ(world.Get<Transform>(wisp).Scale(), vector2D(10.0f, 10.0f));
        EXPECT_FLOAT_EQ(world.At(wisp).x, c.startX);
        EXPECT_FLOAT_EQ(world.At(wisp).y, c.facing > 1 ? 300.0f : 15.0f);

        for (int i = 0; i < 120; ++i)
            world.Step(kDt);
        const BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
        EXPECT_NEAR(world.At(wisp).x, c.followX, 0.01f);
        // The height trails the bob a little.
        if (c.facing <= 1) {
            EXPECT_NEAR(world.At(wisp).y, behaviour.BobOffset(), 3.0f);
        }
        EXPECT_GE(behaviour.BobOffset(), 10.0f);
        EXPECT_LE(behaviour.BobOffset(), 20.0f);
        EXPECT_TRUE(world.Get<Animator>(wisp).IsCurrentAnim("Idle"));
    }
}

// The wisp wears "Idle_Flare" while its player is in the Flare.
TEST(Wisp, WearsTheFlareIdleInTheFlare) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    world.Start();
    world.Player().SetElement(BehaviourUnit::Flare);
    world.Step(kDt);
    EXPECT_TRUE(world.Get<Animator>(wisp).IsCurrentAnim("Idle_Flare"));
}

// Claimed by a checkpoint, it covers a quarter of the way to the target each frame, whatever the
// player does.
TEST(Wisp, FliesAQuarterOfTheWayToItsTargetEachFrame) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    world.Start();
    BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
    world.At(wisp) = vector2D(0.0f, 0.0f);
    behaviour.SetMovingToTarget(true);
    behaviour.SetTargetPosition(vector2D(400.0f, -80.0f));
    world.Step(kDt);
    EXPECT_FLOAT_EQ(world.At(wisp).x, 100.0f);
    EXPECT_FLOAT_EQ(world.At(wisp).y, -20.0f);
    world.Step(kDt);
    EXPECT_FLOAT_EQ(world.At(wisp).x, 175.0f);
}

// A line shows for 8 seconds, then both lines clear; with a gamepad connected a non-empty gamepad
// line is shown instead. Frozen time stops the wisp and its speech timer.
TEST(Wisp, SpeaksForEightSecondsAndWaitsWhileTimeIsFrozen) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    world.Start();
    BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
    behaviour.Speak("Press J to attack", "Press X to attack");
    EXPECT_EQ(behaviour.ShownLine(), "Press J to attack");
    QWControllerInput::mGamepadConnected = true;
    EXPECT_EQ(behaviour.ShownLine(), "Press X to attack");
    behaviour.Speak("Onwards", "");
    EXPECT_EQ(behaviour.ShownLine(), "Onwards");
    QWControllerInput::mGamepadConnected = false;

    world.Player().Facing() = 1;
    const vector2D before = world.At(wisp);
    Time::Freeze();
    for (int i = 0; i < 600; ++i)
        world.Step(kDt);
    EXPECT_EQ(world.At(wisp), before);
    EXPECT_FLOAT_EQ(behaviour.SpeechTimer(), 8.0f);
    Time::Unfreeze();

    const float shown = world.StepUntil([&] { return behaviour.Line().empty(); }, 10.0f);
    EXPECT_NEAR(shown, 8.0f, 2.0f * kDt);
    EXPECT_TRUE(behaviour.GamepadLine().empty());
    EXPECT_NE(world.At(wisp), before);
}

// Slowed time slows the following but not the bob, which runs on the unscaled frame time.
TEST(Wisp, KeepsItsBobWhileTimeIsSlowed) {
    float bob[2] = {};
    float distance[2] = {};
    for (int slowed = 0; slowed < 2; ++slowed) {
        AbilityWorld world;
        world.MakeNamedPlayer();
        const unsigned wisp = Wisp(world, 0.0f, 0.0f);
        world.Start();
        world.At(wisp) = vector2D(-300.0f, 15.0f);
        if (slowed == 1) {
            Time::Slowed() = true;
            Time::HoldSlowdown() = true;
            Time::TimeScale() = 0.25f;
        }
        for (int i = 0; i < 7; ++i)
            world.Step(kDt);
        bob[slowed] = world.Get<BehaviourWisp>(wisp).BobOffset();
        distance[slowed] = std::fabs(world.At(wisp).x + 300.0f);
        Time::ResetDeltaTime();
        Time::HoldSlowdown() = false;
    }
    EXPECT_NEAR(bob[1], bob[0], 1e-4f);
    EXPECT_LT(distance[1], distance[0] * 0.5f);
}

// The spoken lines are kept in order, the last 64 of them.
TEST(Wisp, KeepsABoundedListOfSpokenLines) {
    AbilityWorld world;
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
    for (int i = 0; i < 100; ++i)
        behaviour.Speak("line " + std::to_string(i), "");
    ASSERT_EQ(behaviour.SpokenLines().size(), BehaviourWisp::kMaxSpokenLines);
    EXPECT_EQ(behaviour.SpokenLines().front(), "line 36");
    EXPECT_EQ(behaviour.SpokenLines().back(), "line 99");
}

// Without a player the wisp stays where it is and says so once.
TEST(Wisp, WithoutAPlayerItStaysAndSaysSoOnce) {
    AbilityWorld world;
    const unsigned wisp = Wisp(world, 50.0f, 60.0f);
    qwtest::LogCapture logCapture;
    world.Start();
    for (int i = 0; i < 90; ++i)
        world.Step(kDt);
    const std::string out = logCapture.Take();
    EXPECT_EQ(world.At(wisp), vector2D(50.0f, 60.0f));
    const std::string line = "no \"Player\"";
    ASSERT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
}

// The line on show is written into the wisp's TextManager: the spoken line, the gamepad line while a
// gamepad is connected, and nothing once the 8 seconds have run out.
TEST(Wisp, WritesItsShownLineIntoItsText) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    TextManager& text = world.Add<TextManager>(wisp, R"({"Scale": [6, 6], "Text": "placeholder"})");
    world.Start();
    EXPECT_EQ(text.Text(), "");
    BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
    behaviour.Speak("Press J to attack", "Press X to attack");
    world.Step(kDt);
    EXPECT_EQ(text.Text(), "Press J to attack");
    QWControllerInput::mGamepadConnected = true;
    world.Step(kDt);
    EXPECT_EQ(text.Text(), "Press X to attack");
    QWControllerInput::mGamepadConnected = false;
    world.Step(kDt);
    EXPECT_EQ(text.Text(), "Press J to attack");
    world.StepUntil([&] { return behaviour.Line().empty(); }, 10.0f);
    EXPECT_EQ(text.Text(), "");
}

// A wisp without a TextManager speaks all the same (its lines are kept) and says once that they
// cannot be shown.
TEST(Wisp, WithoutATextManagerItSaysOnceThatItsLinesAreNotShown) {
    AbilityWorld world;
    world.MakeNamedPlayer();
    const unsigned wisp = Wisp(world, 0.0f, 0.0f);
    world.Start();
    BehaviourWisp& behaviour = world.Get<BehaviourWisp>(wisp);
    qwtest::LogCapture logCapture;
    behaviour.Speak("Press J to attack", "");
    for (int i = 0; i < 60; ++i)
        world.Step(kDt);
    behaviour.Speak("Onwards", "");
    world.Step(kDt);
    const std::string out = logCapture.Take();
    EXPECT_NE(out.find("has no TextManager"), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_EQ(behaviour.ShownLine(), "Onwards");
}
